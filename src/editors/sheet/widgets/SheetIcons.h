#pragma once

#include <QIcon>

// Pictures of the sheet tools that icon themes do not have, drawn in a 32 by 32 square.
namespace SheetIcons {

// A block of 2 x 2 cells with the lines a border tag draws (edges by their codes, inner lines
// by bits 3 and 11); tag 0 shows the block without borders.
QIcon border(int tag);
// A cell with a text line at the top (1), middle (2) or bottom (3).
QIcon verticalAlignment(int alignment);
// A block of cells with one row (or column) marked as inserted (plus) or deleted (minus).
QIcon rowOrColumn(bool row, bool insert);
// A block of cells whose middle row is one cell, arrows pointing in from its sides.
QIcon mergeCells();

} // namespace SheetIcons
