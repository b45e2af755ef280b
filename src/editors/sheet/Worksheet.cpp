#include "Worksheet.h"

#include "FormulaReferences.h"
#include "NumberFormat.h"
#include "SheetIo.h"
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

// What a cell can hold: texts cut at the formats' limit, and no number that is none (a NaN or
// an infinity read from a file, which no format can write back) but the error #NUM!.
QVariant storable(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString && value.toString().size() > Worksheet::MaxTextLength)
        return value.toString().left(Worksheet::MaxTextLength);
    if (value.typeId() == QMetaType::Double && !std::isfinite(value.toDouble()))
        return QVariant::fromValue(CellError {CellError::Num});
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

namespace {

// What typed text other than a formula reads as: a number in the C locale or the user's, a
// boolean or an error value; nothing when it is text.
QVariant nonTextValue(const QString &trimmed)
{
    const QVariant value = SheetIo::valueFromText(trimmed);
    if (value.typeId() != QMetaType::QString)
        return value;
    // Long texts are no numbers; parsing them again would only cost time.
    bool ok = false;
    const double number = trimmed.size() <= 64 ? QLocale().toDouble(trimmed, &ok) : 0;
    return ok && std::isfinite(number) ? QVariant(number) : QVariant();
}

bool isFormulaInput(const QString &trimmed)
{
    return trimmed.size() > 1 && trimmed.startsWith(u'=');
}

} // namespace

bool Worksheet::readsAsText(const QString &typed)
{
    const QString trimmed = typed.trimmed();
    return !isFormulaInput(trimmed) && !nonTextValue(trimmed).isValid();
}

void Worksheet::setCellInput(int row, int col, const QString &typed)
{
    const QString trimmed = typed.trimmed();
    const bool textFormat = format(row, col).numberFormat == u"@";
    if (isFormulaInput(trimmed) && !textFormat) {
        setFormula(row, col, trimmed.mid(1));
        return;
    }
    QVariant value;
    if (textFormat) {
        // A cell formatted as text keeps what was typed, "0012" and "=A1" alike.
        if (!typed.isEmpty())
            value = typed;
    } else if (typed.startsWith(u'\'') && typed.size() > 1 && !readsAsText(typed.mid(1))) {
        // An apostrophe marks as text what would read as a number, a formula …: '0012.
        value = typed.mid(1);
    } else if (!trimmed.isEmpty()) {
        value = nonTextValue(trimmed);
        if (!value.isValid())
            value = typed;
    }
    Cell &cell = cellAt(row, col);
    const bool hadFormula = !cell.formula.isEmpty();
    cell.formula.clear();
    cell.value = storable(value);
    dropIfEmpty(m_cells.find(key(row, col)));
    m_workbook->cellChanged(this, row, col, hadFormula);
}

void Worksheet::setValue(int row, int col, const QVariant &value)
{
    Cell &cell = cellAt(row, col);
    cell.value = value.isValid() ? storable(value) : QVariant();
    if (!value.isValid() && cell.formula.isEmpty())
        dropIfEmpty(m_cells.find(key(row, col)));
    m_workbook->cellChanged(this, row, col, false);
}

void Worksheet::setFormula(int row, int col, const QString &formula, const QVariant &result)
{
    Cell &cell = cellAt(row, col);
    cell.formula = formula;
    cell.value = storable(result);
    if (formula.isEmpty() && !result.isValid())
        dropIfEmpty(m_cells.find(key(row, col)));
    m_workbook->cellChanged(this, row, col, true);
}

const CellFormat &Worksheet::format(int row, int col) const
{
    const auto it = m_cells.find(key(row, col));
    return m_formats[it == m_cells.end() ? 0 : it->second.formatIndex];
}

int Worksheet::formatIndexOf(const CellFormat &format)
{
    auto found = m_formatIndex.constFind(format);
    if (found == m_formatIndex.cend()) {
        m_formats.push_back(format);
        found = m_formatIndex.insert(format, int(m_formats.size() - 1));
    }
    return *found;
}

void Worksheet::setFormat(int row, int col, const CellFormat &format)
{
    cellAt(row, col).formatIndex = formatIndexOf(format);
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

template<typename Visit> void Worksheet::forEachIn(const QRect &range, Visit visit) const
{
    if (range.isEmpty())
        return;
    // A tall range over a sparse sheet: walking the stored cells is quicker than every row.
    if (quint64(range.height()) > m_cells.size()) {
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
            if (range.contains(columnOf(it->first), rowOf(it->first)))
                visit(it);
        return;
    }
    for (int row = range.top(); row <= range.bottom(); ++row) {
        const quint64 last = key(row, range.right());
        for (auto it = m_cells.lower_bound(key(row, range.left()));
             it != m_cells.cend() && it->first <= last; ++it)
            visit(it);
    }
}

Worksheet::Contents Worksheet::contents(const QRect &range) const
{
    Contents found;
    forEachIn(range, [&](CellMap::const_iterator it) {
        found.push_back(
            {it->first, {it->second.value, it->second.formula, m_formats[it->second.formatIndex]}});
    });
    return found;
}

void Worksheet::restoreContents(const QRect &range, const Contents &cells)
{
    // Every cell that had or gets a formula or a value goes to the engine.
    std::vector<std::pair<quint64, bool>> touched;
    std::vector<quint64> gone;
    forEachIn(range, [&](CellMap::const_iterator it) {
        touched.push_back({it->first, !it->second.formula.isEmpty()});
        gone.push_back(it->first);
    });
    for (const quint64 k : gone)
        m_cells.erase(k);
    for (const auto &[k, content] : cells) {
        Q_ASSERT(range.contains(columnOf(k), rowOf(k)));
        m_cells[k] = Cell {content.value, content.formula, formatIndexOf(content.format)};
        touched.push_back({k, !content.formula.isEmpty()});
    }
    const Workbook::UpdateGroup group(*m_workbook);
    for (const auto &[k, formula] : touched)
        m_workbook->cellChanged(this, rowOf(k), columnOf(k), formula);
    changed();
}

Worksheet::Snapshot Worksheet::snapshot() const
{
    return {m_cells, m_formats, m_columnWidths, m_rowHeights, m_merges};
}

void Worksheet::restore(const Snapshot &snapshot)
{
    restore(Snapshot(snapshot));
}

void Worksheet::restore(Snapshot &&snapshot)
{
    m_cells = std::move(snapshot.cells);
    m_formats = std::move(snapshot.formats);
    m_formatIndex.clear();
    for (int i = int(m_formats.size()) - 1; i >= 0; --i)
        m_formatIndex.insert(m_formats[i], i);
    m_columnWidths = std::move(snapshot.columnWidths);
    m_rowHeights = std::move(snapshot.rowHeights);
    m_merges = std::move(snapshot.merges);
    m_workbook->m_rebuildPending = true;
    m_workbook->m_structurePending = true;
    changed();
}

void Worksheet::setFormulaResult(quint64 cellKey, const QVariant &result)
{
    const auto it = m_cells.find(cellKey);
    if (it != m_cells.end())
        it->second.value = storable(result);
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
    m_merges.clear();
    m_workbook->m_rebuildPending = true;
    changed();
}

void Worksheet::addMerge(const QRect &range)
{
    const QRect merge = range.normalized().intersected(QRect(0, 0, MaxColumns, MaxRows));
    if (merge.width() * qint64(merge.height()) < 2)
        return;
    m_merges.removeIf([&](const QRect &other) { return other.intersects(merge); });
    m_merges.append(merge);
    m_workbook->m_structurePending = true;
    changed();
}

void Worksheet::removeMerges(const QRect &range)
{
    if (m_merges.removeIf([&](const QRect &merge) { return merge.intersects(range); }) == 0)
        return;
    m_workbook->m_structurePending = true;
    changed();
}

QRect Worksheet::mergeAt(int row, int col) const
{
    for (const QRect &merge : m_merges)
        if (merge.contains(col, row))
            return merge;
    return {};
}

void Worksheet::moveMerges(bool rows, int at, int count)
{
    QList<QRect> moved;
    for (const QRect &merge : std::as_const(m_merges)) {
        int first = rows ? merge.top() : merge.left();
        int last = rows ? merge.bottom() : merge.right();
        if (!FormulaReferences::moveSpan(first, last, at, count))
            continue;
        QRect shifted = merge;
        if (rows) {
            shifted.setTop(first);
            shifted.setBottom(last);
        } else {
            shifted.setLeft(first);
            shifted.setRight(last);
        }
        // A merge shrunk to one cell is no merge any more.
        shifted = shifted.intersected(QRect(0, 0, MaxColumns, MaxRows));
        if (shifted.width() * qint64(shifted.height()) >= 2)
            moved.append(shifted);
    }
    m_merges = moved;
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
    moveMerges(rows, at, count);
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
