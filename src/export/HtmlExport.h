#pragma once

#include "ExportNote.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The notes as one self-contained HTML page: a contents list that mirrors the tree and links to
// each note, then every note with its rich text, its picture inline, its tasks as a table with
// check marks. Nothing outside the page is referred to.
namespace HtmlExport {

QByteArray page(const QList<ExportNote> &notes, const QString &title,
                const ExportProgress &progress = {});
// The rich text of a note as HTML to put inside a page: the body of the document's HTML, with
// its pictures as data addresses.
QString noteBody(const QByteArray &rtf);
// The task rows as an HTML table; empty for none.
QString taskTable(const QList<TaskRecord> &tasks);
// The sheet's cells as an HTML table; empty for none.
QString sheetTable(const QList<QStringList> &rows);

} // namespace HtmlExport
