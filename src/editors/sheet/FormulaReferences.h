#pragma once

#include "CellAddress.h"

#include <QString>

#include <functional>

// One cell or range reference found in a formula's text.
struct RangeReference
{
    QString sheet; // as written before '!', quotes included; empty for the formula's own sheet
    CellReference first;
    CellReference last; // equal to first for a single cell
    bool isRange = false;
};

// Rewrites the references of formulas (A1 style, without the leading '='). String literals and
// function names are left alone.
namespace FormulaReferences {

// Calls map for every reference; map may change it, or return false to turn it into "#REF!".
QString map(const QString &formula, const std::function<bool(RangeReference &)> &map);
// Replaces every reference with the text textOf gives, and every character outside string
// literals and references with what other gives (for changing separators).
QString rewrite(const QString &formula,
                const std::function<QString(const RangeReference &)> &textOf,
                const std::function<QString(QChar)> &other);
// The A1 text of a reference.
QString referenceText(const RangeReference &reference);

// The formula after count rows (or columns) were inserted before index at of the sheet named
// sheetName: references at or after at move on by count, ranges spanning at grow.
QString insertRows(const QString &formula, const QString &sheetName, int at, int count);
QString insertColumns(const QString &formula, const QString &sheetName, int at, int count);
// The formula after rows (or columns) at..at+count-1 were deleted: references into them become
// "#REF!", ranges shrink, references after them move back by count.
QString deleteRows(const QString &formula, const QString &sheetName, int at, int count);
QString deleteColumns(const QString &formula, const QString &sheetName, int at, int count);

// The formula with the references to the sheet named oldName (either case) naming newName.
QString renameSheet(const QString &formula, const QString &oldName, const QString &newName);

// Moves one axis of a range, first..last, for an insertion (count > 0) or a deletion
// (count < 0) of lines at index at: ranges spanning at grow or shrink. False when the range lies
// wholly in deleted lines.
bool moveSpan(int &first, int &last, int at, int count);

// The formula copied by rows and columns: relative references move, fixed ones stay. References
// moved off the sheet become "#REF!".
QString translate(const QString &formula, int rows, int columns);

} // namespace FormulaReferences
