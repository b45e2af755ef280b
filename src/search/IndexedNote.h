#pragma once

#include "UnaccentedText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Where in a note a match lies.
enum class NoteField { Title, Text, Tasks, Sheet };

// The searchable text of one note as the index keeps it: the rich text, the task captions and
// notes and the sheet's cells, one UTF-8 block with a line feed between the parts. UTF-8 keeps
// the index about the size of the text itself.
struct IndexedNote
{
    QByteArray text;
    qint32 tasksStart = 0; // byte offset where the task part begins
    qint32 sheetStart = 0;
    // The text without its accents, made once here rather than at each search.
    UnaccentedText unaccented;

    static IndexedNote make(const QString &richText, const QStringList &taskTexts,
                            const QStringList &sheetCells);
    NoteField fieldAt(qsizetype offset) const;
    qsizetype memoryBytes() const;
};
