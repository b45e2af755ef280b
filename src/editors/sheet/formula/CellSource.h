#pragma once

#include "FormulaValue.h"

#include <functional>

// What the formula engine reads from and writes to the workbook.
class CellSource
{
public:
    virtual ~CellSource() = default;
    virtual int sheetCount() const = 0;
    // The index of a sheet by name (either case); -1 when there is none.
    virtual int sheetIndex(const QString &name) const = 0;
    virtual QString sheetName(int sheet) const = 0;
    // Empty, Number, Bool, Text or Error.
    virtual Value cellValue(int sheet, int row, int col) const = 0;
    // Calls visit for every cell of the range that holds a value, row by row.
    virtual void
    forEachCell(const CellRange &range,
                const std::function<void(int row, int col, const Value &)> &visit) const = 0;
    virtual void setFormulaResult(int sheet, int row, int col, const Value &value) = 0;
    // The formula of a cell without its '=', empty when it holds none.
    virtual QString cellFormula(int sheet, int row, int col) const = 0;
    // The number format code of a cell ("0.00", "yyyy-mm-dd"); empty for General.
    virtual QString cellNumberFormat(int sheet, int row, int col) const = 0;
};
