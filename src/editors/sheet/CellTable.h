#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A block of cell texts, row by row, as spreadsheets exchange it on the clipboard: tab-separated
// text (fields holding a tab, a line break or a quote are quoted, quotes doubled) and an HTML
// table.
namespace CellTable {

using Rows = QList<QStringList>;

QString toTsv(const Rows &rows);
Rows fromTsv(const QString &text);

// numbers: the exact value of each cell that holds a number, written so that a spreadsheet
// reading the table gets the number and not only its text; empty where there is none.
QString toHtml(const Rows &rows, const Rows &numbers = {});
// The first table of an HTML text: every cell's text, entities decoded and line breaks kept,
// merged cells spread as empty cells, and for cells that carry their exact number (the sdval
// attribute LibreOffice writes) that number. Empty when there is no table.
Rows fromHtml(const QString &html);

} // namespace CellTable
