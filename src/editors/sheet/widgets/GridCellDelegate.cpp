#include "GridCellDelegate.h"

#include "Grid.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <QPainter>

namespace {

// Lines along one edge of the cell, drawn inward from the edge: offset 0 lies on the edge.
void drawEdge(QPainter &painter, const QRect &cell, BorderSide side, int offset)
{
    switch (side) {
    case BorderSide::North:
        painter.drawLine(cell.left(), cell.top() + offset, cell.right(), cell.top() + offset);
        break;
    case BorderSide::South:
        painter.drawLine(cell.left(), cell.bottom() - offset, cell.right(), cell.bottom() - offset);
        break;
    case BorderSide::West:
        painter.drawLine(cell.left() + offset, cell.top(), cell.left() + offset, cell.bottom());
        break;
    case BorderSide::East:
        painter.drawLine(cell.right() - offset, cell.top(), cell.right() - offset, cell.bottom());
        break;
    }
}

} // namespace

GridCellDelegate::GridCellDelegate(const Workbook &workbook, QObject *parent)
    : QStyledItemDelegate(parent), m_workbook(workbook)
{
}

void GridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const auto *grid = qobject_cast<const Grid *>(option.widget);
    if (grid && grid->spillSpan(index.row(), index.column()).spills()) {
        // The grid draws the text over the empty cells it runs into.
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        cell.text.clear();
        const QStyle *style = grid->style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, grid);
    } else {
        QStyledItemDelegate::paint(painter, option, index);
    }
    const CellFormat &format = m_workbook.worksheet(0)->format(index.row(), index.column());
    const auto &palette = m_workbook.palette();
    painter->save();
    for (const BorderSide side :
         {BorderSide::North, BorderSide::West, BorderSide::East, BorderSide::South}) {
        const CellBorder &border = format.border(side);
        if (!border.present)
            continue;
        const QColor color = border.color >= 0 && border.color < palette.size()
            ? palette.at(border.color).color
            : QColor(Qt::black);
        painter->setPen(QPen(color, 1));
        drawEdge(*painter, option.rect, side, 0);
        if (border.style == LineStyle::Medium)
            drawEdge(*painter, option.rect, side, 1);
        else if (border.style == LineStyle::Double)
            drawEdge(*painter, option.rect, side, 2);
    }
    painter->restore();
}
