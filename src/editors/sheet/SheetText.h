#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// What a note's sheet shows, as text: for the search and the exports.
namespace SheetText {

// The rows of the first worksheet from A1 to the last used row and column, each cell as the grid
// shows it; nothing for an empty record. A sheet whose cells lie so far apart that the table
// would pass SheetIo::MostPaddedCells gives only the rows and columns that hold something. Throws
// AppError when the bytes are no workbook.
QList<QStringList> rows(const QByteArray &record);
// The text of every cell that shows something, row by row. Throws as rows does.
QStringList cellTexts(const QByteArray &record);

} // namespace SheetText
