#pragma once

#include <QRect>

// Commands that go through a selection cell by cell (copying, formatting, filling) take at most
// this many cells at once. A sheet may reach a million rows and sixteen thousand columns, and a
// selection of all of it would otherwise ask for more time and memory than the machine has.
namespace CellRangeLimit {

constexpr qint64 MostCells = qint64(1) << 24;

// Throws AppError, naming the command, when range holds more than MostCells cells.
void check(const QRect &range, const QString &command);

} // namespace CellRangeLimit
