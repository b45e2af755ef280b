#pragma once

#include "CellSource.h"

#include <QVariant>

class Workbook;

// The workbook's cells as the formula engine reads and writes them.
class WorkbookCells : public CellSource
{
public:
    explicit WorkbookCells(const Workbook &workbook) : m_workbook(workbook) { }

    // A cell's QVariant (double, bool, QString, CellError or nothing) and the engine's value.
    static Value toValue(const QVariant &value);
    static QVariant toVariant(const Value &value);

    int sheetCount() const override;
    int sheetIndex(const QString &name) const override;
    QString sheetName(int sheet) const override;
    Value cellValue(int sheet, int row, int col) const override;
    void forEachCell(const CellRange &range,
                     const std::function<void(int, int, const Value &)> &visit) const override;
    void setFormulaResult(int sheet, int row, int col, const Value &value) override;
    QString cellFormula(int sheet, int row, int col) const override;
    QString cellNumberFormat(int sheet, int row, int col) const override;

private:
    const Workbook &m_workbook;
};
