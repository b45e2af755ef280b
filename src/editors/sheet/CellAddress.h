#pragma once

#include <QString>
#include <QStringView>

// A1-style cell names: column letters and a 1-based row number, each optionally fixed with '$'.
struct CellReference
{
    int row = 0; // 0-based
    int col = 0; // 0-based
    bool absRow = false;
    bool absCol = false;
    bool operator==(const CellReference &) const = default;
};

namespace CellAddress {

// "A" for 0, "Z" for 25, "AA" for 26.
QString columnName(int col);
// The 0-based column of letters such as "AB" (either case); -1 when they are not 1 to 3 letters.
int columnIndex(QStringView letters);
// "B3" for row 2, column 1.
QString cellName(int row, int col);
// The text of a reference with its '$' marks.
QString referenceText(const CellReference &reference);
// Parses "B3", "$B$3", "b$3"; false when the text is not exactly one cell name.
bool parse(QStringView text, CellReference &reference);

} // namespace CellAddress
