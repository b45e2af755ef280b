#pragma once

class Workbook;

// Calculates every formula of a workbook with libixion and stores the results in the cells.
namespace FormulaCalculator {

void recalculate(Workbook &workbook);

} // namespace FormulaCalculator
