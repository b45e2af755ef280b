#include "IndexedNote.h"

IndexedNote IndexedNote::make(const QString &richText, const QStringList &taskTexts,
                              const QStringList &sheetCells)
{
    IndexedNote note;
    note.text = richText.toUtf8();
    note.text += '\n';
    note.tasksStart = qint32(note.text.size());
    note.text += taskTexts.join(u'\n').toUtf8();
    note.text += '\n';
    note.sheetStart = qint32(note.text.size());
    note.text += sheetCells.join(u'\n').toUtf8();
    note.text.squeeze();
    note.unaccented = UnaccentedText::of(QByteArrayView(note.text));
    return note;
}

NoteField IndexedNote::fieldAt(qsizetype offset) const
{
    return offset >= sheetStart ? NoteField::Sheet
        : offset >= tasksStart  ? NoteField::Tasks
                                : NoteField::Text;
}

qsizetype IndexedNote::memoryBytes() const
{
    return qsizetype(sizeof(IndexedNote)) + text.capacity() + unaccented.memoryBytes();
}
