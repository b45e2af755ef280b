#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

class QRect;
class Worksheet;

// Helpers shared by the spreadsheet file formats.
namespace SheetIo {

// Throws AppError when a cell read from a file lies outside the sheets we hold, before a huge
// file can take the memory.
void checkCell(int row, int col);
// The most cells a sheet read from a file may hold. A file names every cell it holds, except
// that ods repeats cells and rows by count, where a few bytes could otherwise ask for more
// memory than the machine has.
constexpr qint64 MostCellsRead = 10'000'000;
// Throws AppError when a sheet read from a file would hold more than MostCellsRead cells.
void checkCellCount(qint64 cells);
// The plain table formats (csv, wiki tables) write every row as wide as the used range. When
// that would pass this many cells, as for a sheet with cells far apart, each row ends at its
// last cell instead, which those formats read as the same table.
constexpr qint64 MostPaddedCells = qint64(1) << 20;
// True when a table from A1 to the used range's corner holds at most MostPaddedCells cells.
bool padsWholeRange(const QRect &used);
// The last column to write in row: the used range's right edge, or the row's last stored cell
// (-1 for none) when the range is too large to pad.
int lastColumnToWrite(const Worksheet &sheet, const QRect &used, int row);
// Numbers as files write them: C locale, the shortest text that reads back as the same double
// ("0.1", "1500", "1e+20").
QString numberText(double value);
// A value's text for the plain formats: numbers as numberText, texts as they are.
QString valueText(const QVariant &value);
// Numbers written out in full, as people write them ("100000", "0.000125"); only the very
// large and very small (from 1e21, below 1e-6) keep numberText's exponent.
QString fullNumberText(double value);
// A cell as the grid shows it, for text files: numbers with a number format as formatted
// (dates, percentages …), other numbers in full, other values as valueText.
QString shownText(const Worksheet &sheet, int row, int col);
// An ISO date as a text file gives it, "2024-02-29" or "2024-02-29 06:30:00" (or with 'T'), as
// a serial number and the number format that shows it so; nothing for other text.
std::optional<std::pair<double, QString>> isoDate(const QString &text);
// Text read from a plain file becomes a number when it is one in the C locale, and a boolean or
// an error value when it names one.
QVariant valueFromText(const QString &text);

} // namespace SheetIo
