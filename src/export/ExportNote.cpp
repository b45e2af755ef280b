#include "ExportNote.h"

#include "AppError.h"
#include "NotebookXml.h"
#include "SheetText.h"

#include <algorithm>

QList<ExportNote> collectExportNotes(const NotebookXml &xml, const QList<TreeEntry> &entries,
                                     const QString &today)
{
    int top = entries.isEmpty() ? 0 : entries.first().level;
    for (const TreeEntry &entry : entries)
        top = std::min(top, entry.level);
    QList<ExportNote> notes;
    for (const TreeEntry &entry : entries) {
        ExportNote note;
        note.nodeId = entry.nodeId;
        note.title = entry.title;
        note.depth = entry.level - top;
        note.rtf = NoteRecords::readNote(xml, entry.nodeId).value_or(QByteArray());
        note.picture = NoteRecords::readPicture(xml, entry.nodeId).value_or(QByteArray());
        const pugi::xml_node settings = xml.element(NoteRecords::name("Settings", entry.nodeId));
        const QString count = Xml::attribute(settings, "TaskCount");
        if (settings && Xml::isInt(count))
            note.tasks = NoteRecords::readTasks(xml, entry.nodeId, count.toInt(), today);
        try {
            note.sheet
                = SheetText::rows(NoteRecords::readSheet(xml, entry.nodeId).value_or(QByteArray()));
        } catch (const AppError &) {
            // A sheet that cannot be read is left out, as the editor shows none.
        }
        notes.append(note);
    }
    return notes;
}

void ExportProgress::report(int done, int total) const
{
    if (cancel && cancel->load(std::memory_order_relaxed))
        throw ExportCancelled();
    if (step)
        step(done, total);
}
