#include "GridCellCommands.h"

#include "CellRangeLimit.h"
#include "CellTable.h"
#include "FormulaReferences.h"
#include "Grid.h"
#include "SheetHistory.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMimeData>

#include <algorithm>
#include <optional>

namespace {

// The program's own copies carry a number that finds the cells kept here.
const QString kCellsMime = QStringLiteral("application/x-mindquill-cells");

struct CopiedCells
{
    QByteArray id;
    QRect range;
    Worksheet::Contents cells;
};

std::optional<CopiedCells> &lastCopy()
{
    static std::optional<CopiedCells> copy;
    return copy;
}

QByteArray nextCopyId()
{
    static quint64 serial = 0;
    return QByteArray::number(QCoreApplication::applicationPid()) + '-'
        + QByteArray::number(++serial);
}

} // namespace

GridCellCommands::GridCellCommands(Grid &grid, QObject *parent) : QObject(parent), m_grid(grid)
{
}

QRect GridCellCommands::selectedCells() const
{
    return m_grid.selectionRect().translated(-1, -1);
}

QMimeData *GridCellCommands::selectionData() const
{
    const QRect range = selectedCells();
    CellRangeLimit::check(range, tr("Copy"));
    const Worksheet &sheet = m_grid.worksheet();
    CellTable::Rows texts;
    CellTable::Rows numbers;
    for (int row = range.top(); row <= range.bottom(); ++row) {
        QStringList text;
        QStringList number;
        for (int col = range.left(); col <= range.right(); ++col) {
            text << sheet.displayText(row, col);
            const QVariant value = sheet.value(row, col);
            number << (value.typeId() == QMetaType::Double
                           ? QString::number(value.toDouble(), 'g', 17)
                           : QString());
        }
        texts << text;
        numbers << number;
    }
    auto *data = new QMimeData;
    data->setText(CellTable::toTsv(texts));
    data->setHtml(CellTable::toHtml(texts, numbers));
    const QByteArray id = nextCopyId();
    lastCopy() = CopiedCells {id, range, sheet.contents(range)};
    data->setData(kCellsMime, id);
    return data;
}

void GridCellCommands::copy()
{
    if (selectedCells().isEmpty())
        return;
    QApplication::clipboard()->setMimeData(selectionData());
}

void GridCellCommands::cut()
{
    copy();
    clearContents();
}

void GridCellCommands::clearContents()
{
    const QRect range = selectedCells();
    Worksheet &sheet = m_grid.worksheet();
    m_grid.history().changeCells(0, range, tr("Delete"), [&] {
        const Workbook::UpdateGroup group(m_grid.workbook());
        for (const auto &[key, cell] : sheet.contents(range))
            sheet.setCellInput(Worksheet::rowOf(key), Worksheet::columnOf(key), QString());
    });
}

void GridCellCommands::paste()
{
    if (const QMimeData *data = QApplication::clipboard()->mimeData())
        pasteFrom(*data);
}

void GridCellCommands::showRange(const QRect &range)
{
    if (range.bottom() + 2 > m_grid.rowCount())
        m_grid.setRowCount(range.bottom() + 2);
    if (range.right() + 2 > m_grid.colCount())
        m_grid.setColCount(range.right() + 2);
    m_grid.moveCursorTo(range.left() + 1, range.top() + 1);
    m_grid.selectCells(range.translated(1, 1));
}

void GridCellCommands::pasteFrom(const QMimeData &data)
{
    if (selectedCells().isEmpty() || pasteCopiedCells(data))
        return;
    CellTable::Rows rows;
    if (data.hasHtml())
        rows = CellTable::fromHtml(data.html());
    if (rows.isEmpty() && data.hasText())
        rows = CellTable::fromTsv(data.text());
    if (rows.isEmpty())
        return;
    qsizetype width = 0;
    for (const QStringList &row : std::as_const(rows))
        width = std::max(width, row.size());
    if (width == 0)
        return;
    // One value pasted over a selection fills it, as in other spreadsheets.
    const QRect selection = selectedCells();
    const bool fill = rows.size() == 1 && width == 1;
    const QRect wanted
        = fill ? selection : QRect(selection.left(), selection.top(), int(width), int(rows.size()));
    const QRect range = wanted.intersected(QRect(0, 0, Worksheet::MaxColumns, Worksheet::MaxRows));
    CellRangeLimit::check(range, tr("Paste"));
    Worksheet &sheet = m_grid.worksheet();
    m_grid.history().changeCells(0, range, tr("Paste"), [&] {
        const Workbook::UpdateGroup group(m_grid.workbook());
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const QStringList &fields = rows.at(fill ? 0 : row - range.top());
            for (int col = range.left(); col <= range.right(); ++col) {
                const int field = fill ? 0 : col - range.left();
                sheet.setCellInput(row, col, field < fields.size() ? fields.at(field) : QString());
            }
        }
    });
    showRange(range);
}

// Cells copied in this program come with their formulas and formats.
bool GridCellCommands::pasteCopiedCells(const QMimeData &data)
{
    const std::optional<CopiedCells> &copied = lastCopy();
    if (!copied || !data.hasFormat(kCellsMime) || data.data(kCellsMime) != copied->id)
        return false;
    const QRect target(selectedCells().topLeft(), copied->range.size());
    const QRect range = target.intersected(QRect(0, 0, Worksheet::MaxColumns, Worksheet::MaxRows));
    const int down = target.top() - copied->range.top();
    const int across = target.left() - copied->range.left();
    Worksheet::Contents cells;
    for (auto [key, cell] : copied->cells) {
        const int row = Worksheet::rowOf(key) + down;
        const int col = Worksheet::columnOf(key) + across;
        if (!range.contains(col, row))
            continue;
        if (!cell.formula.isEmpty())
            cell.formula = FormulaReferences::translate(cell.formula, down, across);
        cells.push_back({Worksheet::key(row, col), cell});
    }
    m_grid.history().changeCells(0, range, tr("Paste"),
                                 [&] { m_grid.worksheet().restoreContents(range, cells); });
    showRange(range);
    return true;
}

void GridCellCommands::fillDown()
{
    QRect range = selectedCells();
    if (range.isEmpty())
        return;
    if (range.height() == 1) {
        if (range.top() == 0)
            return;
        range.setTop(range.top() - 1);
    }
    const QRect source(range.left(), range.top(), range.width(), 1);
    const QRect target = range.adjusted(0, 1, 0, 0);
    CellRangeLimit::check(target, tr("Fill Down"));
    const Worksheet::Contents top = m_grid.worksheet().contents(source);
    Worksheet::Contents cells;
    for (int row = target.top(); row <= target.bottom(); ++row) {
        const int down = row - source.top();
        for (auto [key, cell] : top) {
            if (!cell.formula.isEmpty())
                cell.formula = FormulaReferences::translate(cell.formula, down, 0);
            cells.push_back({Worksheet::key(row, Worksheet::columnOf(key)), cell});
        }
    }
    m_grid.history().changeCells(0, target, tr("Fill Down"),
                                 [&] { m_grid.worksheet().restoreContents(target, cells); });
}
