#pragma once

#include "ExportFiles.h"
#include "ExportNote.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The notes as one self-contained HTML page: a contents list that mirrors the tree and links to
// each note, then every note with its rich text, its picture inline, its tasks as a table with
// check marks. Nothing outside the page is referred to.
namespace HtmlExport {

QByteArray page(const QList<ExportNote> &notes, const QString &title,
                const ExportProgress &progress = {});
// The notes as a folder of pages: "index.html" with the contents list, linking to one
// self-contained page per note named after its title (made safe and unique), which links back to
// the index, to the notes above and below it and to the one before and after. The folder is made
// when missing; every file is written atomically, and a cancelled or failed export takes away
// the files it made. Existing files are replaced as rule says.
void writeFolder(const QList<ExportNote> &notes, const QString &folder, const QString &title,
                 const ExportProgress &progress = {}, const ExportFiles::Replace &rule = {});
// The file name of each note's page in the folder.
QStringList pageNames(const QList<ExportNote> &notes);
// The rich text of a note as HTML to put inside a page: the body of the document's HTML, with
// its pictures as data addresses.
QString noteBody(const QByteArray &rtf);
// The task rows as an HTML table; empty for none.
QString taskTable(const QList<TaskRecord> &tasks);
// The sheet's cells as an HTML table; empty for none.
QString sheetTable(const QList<QStringList> &rows);

} // namespace HtmlExport
