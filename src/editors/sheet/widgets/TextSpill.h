#pragma once

#include <QFont>
#include <QString>

#include <functional>

class Worksheet;

// Where a cell's text is drawn when it is wider than its cell, as spreadsheets show it: text
// (never a number) runs on into the empty cells beside it, to the right when it stands left, to
// the left when it stands right, to both sides when centred, until it fits or meets a cell that
// holds something or the grid's edge.
class TextSpill
{
public:
    struct Span
    {
        int first, last; // worksheet columns the text covers, its own among them
        bool spills() const { return first != last; }
    };

    // columnWidth gives a column's width in pixels; columns is the number of columns shown.
    TextSpill(const Worksheet &sheet, std::function<int(int)> columnWidth, int columns);

    // The columns the text of the cell, drawn in font, covers; just its own when it fits or
    // may not spill.
    Span span(int row, int col, const QFont &font) const;

    // Space left between the text and the cell's edges.
    static constexpr int kMargin = 3;

private:
    bool isEmpty(int row, int col) const;

    const Worksheet &m_sheet;
    std::function<int(int)> m_columnWidth;
    int m_columns;
};
