#pragma once

#include "ExportNote.h"

#include <QByteArray>
#include <QList>
#include <QString>

class NotebookXml;

// A folder read as a branch of notes: every .txt, .md, .markdown, .rtf, .html and .htm file a
// note (Markdown and HTML through Qt's readers into rich text), every picture a note with that
// picture, every sub-folder a note whose children are what the folder holds. A file and a
// folder of the same name ("Kitchen.md" beside "Kitchen/") are one note, and a picture named
// like a note ("Kitchen.jpg") is that note's picture: the layout the Markdown export writes.
// A Markdown file's title is that of its YAML front matter, or of its first heading.
namespace FolderImport {

struct ImportedNote
{
    QString title;
    int depth = 0; // 0 for the folder's own entries
    QByteArray rtf; // the text as the notebook stores it
    QByteArray jpeg; // the picture as JPEG, empty for none
    QList<TaskRecord> tasks; // a Markdown note's task table, as the export writes it
};

// In display order, names sorted as the user's locale sorts them (numbers by value). Files of
// other kinds are passed over and, with skipped, named there (their paths in the folder). Throws
// AppError when the folder cannot be read, or a file in it, or holds nothing to import.
QList<ImportedNote> read(const QString &folder, const ExportProgress &progress = {},
                         QStringList *skipped = nullptr);

// "3 files skipped: a.pdf, b.zip, c.exe", naming the first ten; empty for none.
QString skippedText(const QStringList &skipped);

// The records of a new note: its text, picture and settings, as the editors would store them.
void writeRecords(NotebookXml &xml, int nodeId, const ImportedNote &note, const QString &editor);

} // namespace FolderImport
