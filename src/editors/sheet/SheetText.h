#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// What a note's sheet shows, as text: for the search and the exports.
namespace SheetText {

// The rows of the first worksheet from A1 to the last used row and column, each cell as the grid
// shows it; nothing for an empty record. Throws AppError when the bytes are no workbook.
QList<QStringList> rows(const QByteArray &record);

} // namespace SheetText
