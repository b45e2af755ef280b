#pragma once

#include <QStyledItemDelegate>

class Workbook;

// Draws a cell as the item view does (background, text, selection) and then its borders: thin
// lines one pixel wide, medium two, double two lines with a gap, in their palette colours.
class GridCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit GridCellDelegate(const Workbook &workbook, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    const Workbook &m_workbook;
};
