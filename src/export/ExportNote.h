#pragma once

#include "NoteRecords.h"
#include "TreeRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <stdexcept>

class NotebookXml;

// One note as the exports write it: where it sits in what is exported and its records.
struct ExportNote
{
    int nodeId = 0;
    QString title;
    int depth = 0; // 0 for the notes at the top of what is exported
    QByteArray rtf; // empty when the note has no text
    QByteArray picture; // JPEG bytes, empty for none
    QList<TaskRecord> tasks;
    QList<QStringList> sheet; // the sheet's used range as the grid shows it
};

// Copies the notes of the entries (display order, levels as the tree has them) out of the
// notebook, so that an export can run on another thread. Levels are counted from the shallowest
// entry.
QList<ExportNote> collectExportNotes(const NotebookXml &xml, const QList<TreeEntry> &entries,
                                     const QString &today);

// How a long export reports and is stopped: step is told the notes done and the total; the
// export stops with ExportCancelled once cancel is set, and takes away what it had written.
struct ExportProgress
{
    std::function<void(int done, int total)> step;
    const std::atomic<bool> *cancel = nullptr;

    void report(int done, int total) const;
};

class ExportCancelled : public std::runtime_error
{
public:
    ExportCancelled() : std::runtime_error("export cancelled") { }
};
