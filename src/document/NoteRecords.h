#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

class NotebookXml;

// A row of a note's task list: the caption, the check box and the five texts after it
// (start, due, priority, notes, timer), as the list displays them.
struct TaskRecord
{
    bool checked = false;
    QString caption;
    QStringList subItems;
    bool operator==(const TaskRecord &) const = default;
};

// The "Settings" + id record as written.
struct NoteSettingsRecord
{
    int pageIndex = 0;
    int colCount = 0;
    int rowCount = 0;
    int taskCount = 0;
    QString editor;
    int treeWidth = 0;
};

// The records each note keeps under the root: "Note", "Picture", "Settings" and "Task", each
// followed by the node id in decimal, and "Sheet" + id while the note's sheet holds something.
// The sheet record is the Base64 of the workbook as an xlsx file: compact (the cells are
// deflated inside), exact for everything the sheet editor keeps, and readable by any
// spreadsheet program once decoded. Readers that do not know the record pass it by, as they
// find every record by its name.
namespace NoteRecords {

// Every kind of record a note keeps, by the prefix of its element's name. Whatever handles a
// note's records as a whole (the merge of a version changed elsewhere, the copy of a deleted
// branch kept for undo, the dropping of records of removed notes, the check of a file) goes
// through this list, so that a kind added here is known to all of them at once.
std::span<const char *const> kinds();

struct RecordName
{
    const char *kind = nullptr; // one of kinds()
    int nodeId = 0;
};
// The kind and note of an element named as a note's record ("Sheet12"); none for other elements.
std::optional<RecordName> parseName(QByteArrayView elementName);

QString name(const char *prefix, int nodeId);

void writeNote(NotebookXml &xml, int nodeId, const QByteArray &rtf);
void writePicture(NotebookXml &xml, int nodeId, const QByteArray &jpeg);
void writeSettings(NotebookXml &xml, int nodeId, const NoteSettingsRecord &settings);
void writeTasks(NotebookXml &xml, int nodeId, const QList<TaskRecord> &tasks);
void writeSheet(NotebookXml &xml, int nodeId, const QByteArray &workbook);
void removeSheet(NotebookXml &xml, int nodeId);

// The note's RTF bytes; none when there is no "Note" record or its text is empty.
std::optional<QByteArray> readNote(const NotebookXml &xml, int nodeId);
// The picture bytes (possibly empty); none when there is no "Picture" record.
std::optional<QByteArray> readPicture(const NotebookXml &xml, int nodeId);
// The sheet's workbook bytes; none when the note has no "Sheet" record or it is empty.
std::optional<QByteArray> readSheet(const NotebookXml &xml, int nodeId);
// The task rows: positions 0 to count − 1 that exist, in order. Elements with fewer than three
// attributes are an older form that gets today's date twice and a zero timer; without "Time" the
// timer is zero; a missing attribute ends that row's texts where it is missing.
QList<TaskRecord> readTasks(const NotebookXml &xml, int nodeId, int count, const QString &today);

} // namespace NoteRecords
