#pragma once

#include "IndexedNote.h"
#include "SearchIndex.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

class NotebookXml;

// What the index needs of one note, copied out of the notebook so that the index can be built
// on another thread while the window goes on changing the notebook.
struct NoteSource
{
    int nodeId = 0;
    QByteArray noteBase64; // the "Note" record as stored
    QStringList taskTexts; // captions and notes of the tasks
    QByteArray sheetBase64; // the "Sheet" record as stored
};

namespace IndexBuilder {

// On the thread that owns the notebook: the records of the notes with these ids, in one pass
// over the notebook's elements.
std::vector<NoteSource> snapshot(const NotebookXml &xml, const QSet<int> &nodeIds);

// The searchable text of a note: the RTF read by our reader, the tasks, the sheet.
IndexedNote extract(const NoteSource &source);
// The cells of a sheet record that hold something; none for a record that is no workbook.
QStringList sheetCells(const QByteArray &record);

// Any thread: the index of every source. Stops early, with what it has, when cancel is set;
// progress gets the number of notes done now and then.
SearchIndex build(const std::vector<NoteSource> &sources, const std::atomic<bool> &cancel,
                  const std::function<void(int)> &progress = {});

} // namespace IndexBuilder
