#pragma once

#include <QRect>
#include <QString>

#include <optional>

class Worksheet;

// The format a range of cells has in common, as the formatting tools show it: each property the
// cells share, or, where they differ, no font name, no font size, no background, no font styles
// the default vertical alignment and no number format. Cells without a font name or size count with
// the grid's default font.
struct SelectionFormat
{
    std::optional<QString> fontName;
    std::optional<double> fontSize;
    std::optional<int> background; // a palette index; none also when the cells have no fill
    bool bold = false, italic = false, underline = false;
    int vAlign = 0;
    std::optional<QString> numberFormat; // the code; none where the cells differ

    // range: worksheet rows and columns (0-based), left to right and top to bottom inclusive.
    // Reads only the cells stored in the range, so a large range of empty cells costs little.
    static SelectionFormat read(const Worksheet &sheet, const QRect &range);
};
