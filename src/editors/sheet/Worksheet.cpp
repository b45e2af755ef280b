#include "Worksheet.h"

#include "FormulaReferences.h"
#include "NumberFormat.h"
#include "Workbook.h"

#include "AppError.h"
#include "CellError.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

size_t qHash(const CellFormat &format, size_t seed)
{
    QtPrivate::QHashCombine hash;
    seed = hash(seed, format.fontName);
    seed = hash(seed, format.fontSize);
    seed = hash(seed,
                (format.bold << 0) | (format.italic << 1) | (format.underline << 2)
                    | (format.strikeOut << 3) | (format.hAlign << 4) | (format.vAlign << 8));
    seed = hash(seed, format.background);
    seed = hash(seed, format.numberFormat);
    for (const CellBorder &border : format.borders)
        seed = hash(seed, (int(border.present) << 24) | (int(border.style) << 20) | border.color);
    return seed;
}

namespace {

QVariant cutText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString && value.toString().size() > Worksheet::MaxTextLength)
        return value.toString().left(Worksheet::MaxTextLength);
    return value;
}

} // namespace

Worksheet::Worksheet(Workbook *workbook, const QString &name) : name(name), m_workbook(workbook)
{
    m_formats.emplace_back();
    m_formatIndex.insert(CellFormat(), 0);
}

QVariant Worksheet::value(int row, int col) const
{
    const auto it = m_cells.find(key(row, col));
    return it == m_cells.end() ? QVariant() : it->second.value;
}

QString Worksheet::formula(int row, int col) const
{
    const auto it = m_cells.find(key(row, col));
    return it == m_cells.end() ? QString() : it->second.formula;
}

QString Worksheet::displayText(int row, int col) const
{
    const QVariant v = value(row, col);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (v.typeId() == QMetaType::Double) {
        if (const QString &code = format(row, col).numberFormat; !code.isEmpty())
            return NumberFormat::format(v.toDouble(), code);
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(v.toDouble(), 'g', 15);
    }
    return v.toString();
}

void Worksheet::setCellInput(int row, int col, const QString &typed)
{
    const QString trimmed = typed.trimmed();
    if (trimmed.size() > 1 && trimmed.startsWith(u'=')) {
        setFormula(row, col, trimmed.mid(1));
        return;
    }
    QVariant value;
    if (!trimmed.isEmpty()) {
        // Long texts are no numbers; parsing them twice would only cost time.
        bool ok = false;
        double number = 0;
        if (trimmed.size() <= 64) {
            number = QLocale::c().toDouble(trimmed, &ok);
            if (!ok)
                number = QLocale().toDouble(trimmed, &ok);
        }
        if (ok && std::isfinite(number))
            value = number;
        else if (trimmed.compare(u"TRUE", Qt::CaseInsensitive) == 0)
            value = true;
        else if (trimmed.compare(u"FALSE", Qt::CaseInsensitive) == 0)
            value = false;
        else if (const int error = CellError::codeOf(trimmed))
            value = QVariant::fromValue(CellError {CellError::Code(error)});
        else
            value = typed;
    }
    Cell &cell = cellAt(row, col);
    const bool hadFormula = !cell.formula.isEmpty();
    cell.formula.clear();
    cell.value = cutText(value);
    dropIfEmpty(m_cells.find(key(row, col)));
    m_workbook->cellChanged(this, row, col, hadFormula);
}

void Worksheet::setValue(int row, int col, const QVariant &value)
{
    Cell &cell = cellAt(row, col);
    cell.value = value.isValid() ? cutText(value) : QVariant();
    if (!value.isValid() && cell.formula.isEmpty())
        dropIfEmpty(m_cells.find(key(row, col)));
    m_workbook->cellChanged(this, row, col, false);
}

void Worksheet::setFormula(int row, int col, const QString &formula, const QVariant &result)
{
    Cell &cell = cellAt(row, col);
    cell.formula = formula;
    cell.value = cutText(result);
    if (formula.isEmpty() && !result.isValid())
        dropIfEmpty(m_cells.find(key(row, col)));
    m_workbook->cellChanged(this, row, col, true);
}

const CellFormat &Worksheet::format(int row, int col) const
{
    const auto it = m_cells.find(key(row, col));
    return m_formats[it == m_cells.end() ? 0 : it->second.formatIndex];
}

void Worksheet::setFormat(int row, int col, const CellFormat &format)
{
    auto found = m_formatIndex.constFind(format);
    if (found == m_formatIndex.cend()) {
        m_formats.push_back(format);
        found = m_formatIndex.insert(format, int(m_formats.size() - 1));
    }
    cellAt(row, col).formatIndex = *found;
    dropIfEmpty(m_cells.find(key(row, col)));
    changed();
}

QRect Worksheet::usedRange() const
{
    if (m_cells.empty())
        return QRect();
    const int top = rowOf(m_cells.begin()->first);
    const int bottom = rowOf(m_cells.rbegin()->first);
    int left = MaxColumns;
    int right = -1;
    for (const auto &[k, cell] : m_cells) {
        left = std::min(left, columnOf(k));
        right = std::max(right, columnOf(k));
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

bool Worksheet::hasFormulas() const
{
    for (const auto &[k, cell] : m_cells)
        if (!cell.formula.isEmpty())
            return true;
    return false;
}

void Worksheet::setFormulaResult(quint64 cellKey, const QVariant &result)
{
    const auto it = m_cells.find(cellKey);
    if (it != m_cells.end())
        it->second.value = cutText(result);
}

Worksheet::Cell &Worksheet::cellAt(int row, int col)
{
    Q_ASSERT(row >= 0 && col >= 0);
    return m_cells[key(row, col)];
}

void Worksheet::dropIfEmpty(CellMap::iterator it)
{
    if (it != m_cells.end() && !it->second.value.isValid() && it->second.formula.isEmpty()
        && it->second.formatIndex == 0)
        m_cells.erase(it);
}

void Worksheet::setColumnWidth(int col, int width)
{
    if (width > 0)
        m_columnWidths.insert(col, width);
    else
        m_columnWidths.remove(col);
}

void Worksheet::setRowHeight(int row, int height)
{
    if (height > 0)
        m_rowHeights.insert(row, height);
    else
        m_rowHeights.remove(row);
}

void Worksheet::clear()
{
    m_cells.clear();
    m_formats.resize(1);
    m_formatIndex.clear();
    m_formatIndex.insert(CellFormat(), 0);
    m_columnWidths.clear();
    m_rowHeights.clear();
    m_workbook->m_rebuildPending = true;
    changed();
}

void Worksheet::insertRows(int at, int count)
{
    structureChanged(true, at, count);
}

void Worksheet::deleteRows(int at, int count)
{
    structureChanged(true, at, -count);
}

void Worksheet::insertColumns(int at, int count)
{
    structureChanged(false, at, count);
}

void Worksheet::deleteColumns(int at, int count)
{
    structureChanged(false, at, -count);
}

void Worksheet::structureChanged(bool rows, int at, int count)
{
    if (count == 0 || at < 0)
        return;
    if (count > 0) {
        // Cells pushed past the sheet's end would be lost: refuse instead.
        const QRect used = usedRange();
        const int last = rows ? used.bottom() : used.right();
        if (!used.isNull() && last >= at && last + count >= (rows ? MaxRows : MaxColumns))
            throw AppError(rows ? QCoreApplication::translate("Worksheet",
                                                              "No row can be inserted: the last "
                                                              "row of the sheet is in use.")
                                : QCoreApplication::translate("Worksheet",
                                                              "No column can be inserted: the "
                                                              "last column of the sheet is in "
                                                              "use."));
    }
    moveCells(rows, at, count);
    moveSizes(rows ? m_rowHeights : m_columnWidths, at, count);
    m_workbook->shiftReferences(name, rows, at, count);
}

void Worksheet::moveCells(bool rows, int at, int count)
{
    const int end = at - count; // past the deleted lines when count < 0
    CellMap moved;
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        const int row = rowOf(it->first);
        const int col = columnOf(it->first);
        const int p = rows ? row : col;
        if (p < at) {
            ++it;
            continue;
        }
        auto node = m_cells.extract(it++);
        if (count < 0 && p < end)
            continue;
        const int q = p + count;
        node.key() = rows ? key(q, col) : key(row, q);
        moved.insert(std::move(node));
    }
    m_cells.merge(moved);
}

void Worksheet::moveSizes(QMap<int, int> &sizes, int at, int count)
{
    QMap<int, int> moved;
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
        if (it.key() < at)
            moved.insert(it.key(), it.value());
        else if (count > 0 || it.key() >= at - count)
            moved.insert(it.key() + count, it.value());
    }
    sizes = moved;
}

void Worksheet::shiftReferences(const QString &sheetName, bool rows, int at, int count)
{
    for (auto &[k, cell] : m_cells) {
        if (cell.formula.isEmpty())
            continue;
        if (count > 0)
            cell.formula = rows
                ? FormulaReferences::insertRows(cell.formula, sheetName, at, count)
                : FormulaReferences::insertColumns(cell.formula, sheetName, at, count);
        else
            cell.formula = rows
                ? FormulaReferences::deleteRows(cell.formula, sheetName, at, -count)
                : FormulaReferences::deleteColumns(cell.formula, sheetName, at, -count);
    }
}

void Worksheet::changed()
{
    m_workbook->cellsChanged();
}
