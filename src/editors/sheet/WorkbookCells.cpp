#include "WorkbookCells.h"

#include "Workbook.h"

Value WorkbookCells::toValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
        return Value::num(value.toDouble());
    case QMetaType::Bool:
        return Value::boolean(value.toBool());
    case QMetaType::QString:
        return Value::str(value.toString());
    case QMetaType::UnknownType:
        return Value();
    default:
        if (value.canConvert<CellError>())
            return Value::error(value.value<CellError>().code);
        return Value::str(value.toString());
    }
}

QVariant WorkbookCells::toVariant(const Value &value)
{
    switch (value.type) {
    case Value::Type::Number:
        return value.number;
    case Value::Type::Bool:
        return value.number != 0;
    case Value::Type::Text:
        return value.text;
    case Value::Type::Error:
        return QVariant::fromValue(CellError {value.errorCode()});
    default:
        return QVariant();
    }
}

int WorkbookCells::sheetCount() const
{
    return int(m_workbook.worksheets().size());
}

int WorkbookCells::sheetIndex(const QString &name) const
{
    const QList<Worksheet *> &sheets = m_workbook.worksheets();
    for (int i = 0; i < sheets.size(); ++i)
        if (sheets.at(i)->name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString WorkbookCells::sheetName(int sheet) const
{
    return m_workbook.worksheet(sheet)->name;
}

Value WorkbookCells::cellValue(int sheet, int row, int col) const
{
    if (sheet < 0 || sheet >= sheetCount())
        return Value::error(CellError::Ref);
    return toValue(m_workbook.worksheet(sheet)->value(row, col));
}

void WorkbookCells::forEachCell(const CellRange &range,
                                const std::function<void(int, int, const Value &)> &visit) const
{
    if (range.sheet < 0 || range.sheet >= sheetCount())
        return;
    const Worksheet::CellMap &cells = m_workbook.worksheet(range.sheet)->cells();
    auto it = cells.lower_bound(Worksheet::key(range.top, range.left));
    const quint64 last = Worksheet::key(range.bottom, range.right);
    while (it != cells.end() && it->first <= last) {
        const int row = Worksheet::rowOf(it->first);
        const int col = Worksheet::columnOf(it->first);
        if (col < range.left) {
            it = cells.lower_bound(Worksheet::key(row, range.left));
            continue;
        }
        if (col > range.right) {
            it = cells.lower_bound(Worksheet::key(row + 1, range.left));
            continue;
        }
        if (it->second.value.isValid())
            visit(row, col, toValue(it->second.value));
        ++it;
    }
}

void WorkbookCells::setFormulaResult(int sheet, int row, int col, const Value &value)
{
    m_workbook.worksheet(sheet)->setFormulaResult(Worksheet::key(row, col), toVariant(value));
}

QString WorkbookCells::cellFormula(int sheet, int row, int col) const
{
    if (sheet < 0 || sheet >= sheetCount())
        return QString();
    return m_workbook.worksheet(sheet)->formula(row, col);
}

QString WorkbookCells::cellNumberFormat(int sheet, int row, int col) const
{
    if (sheet < 0 || sheet >= sheetCount())
        return QString();
    return m_workbook.worksheet(sheet)->format(row, col).numberFormat;
}
