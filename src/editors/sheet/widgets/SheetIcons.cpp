/*
 * Draws the sheet page's icons as vector pictures through FormatIcons::drawnIcon. Each function
 * passes drawnIcon a lambda that paints with a QPainter in the ink colour it is given. Guides use
 * a faint copy of that ink and the meaningful marks use full ink, so the icons follow whatever
 * colour drawnIcon supplies.
 */
#include "SheetIcons.h"

#include "FormatIcons.h"

#include <QPainter>
#include <QPalette>

namespace {

using FormatIcons::drawnIcon;

// Same colour at alpha 110 of 255, for guides that sit behind the marks.
QColor faint(const QColor &ink)
{
    QColor color = ink;
    color.setAlpha(110);
    return color;
}

// The width of a border line by its code: thin, medium, double.
double lineWidth(int code)
{
    // Code 1 gives 1.5; every other code, 2 and 3 alike, gives 3.5, and border() also dashes code
    // 3.
    return code == 1 ? 1.5 : 3.5;
}

} // namespace

namespace SheetIcons {

// Draws a dotted square with a centre cross as the guide, then each edge from its three-bit code
// and the two inner lines from single bits; tag 0 draws only the guide.
QIcon border(int tag)
{
    return drawnIcon([tag](QPainter &p, const QColor &ink) {
        const QRectF block(5, 5, 22, 22);
        p.setPen(QPen(faint(ink), 1.5, Qt::DotLine));
        p.drawRect(block);
        p.drawLine(QPointF(16, 5), QPointF(16, 27));
        p.drawLine(QPointF(5, 16), QPointF(27, 16));
        const auto line = [&](int code, QPointF from, QPointF to) {
            if (code == 0)
                return;
            p.setPen(QPen(ink, lineWidth(code), code == 3 ? Qt::DashLine : Qt::SolidLine));
            p.drawLine(from, to);
        };
        // For 0x2222 each edge reads code 2 and is drawn 3.5 wide; for 0x3000 only the bottom is
        // drawn, dashed and 3.5 wide.
        line(tag & 7, block.topLeft(), block.bottomLeft());
        line((tag >> 4) & 7, block.topRight(), block.bottomRight());
        line((tag >> 8) & 7, block.topLeft(), block.topRight());
        line((tag >> 12) & 7, block.bottomLeft(), block.bottomRight());
        // The inner lines have no code of their own, so they are always drawn thin.
        line((tag & 0x8) ? 1 : 0, QPointF(16, 5), QPointF(16, 27));
        line((tag & 0x800) ? 1 : 0, QPointF(5, 16), QPointF(27, 16));
    });
}

QIcon verticalAlignment(int alignment)
{
    return drawnIcon([alignment](QPainter &p, const QColor &ink) {
        p.setPen(QPen(faint(ink), 1.5));
        p.drawRect(QRectF(4, 4, 24, 24));
        // 1 puts the bar at the top, 2 in the middle, and any other value at the bottom.
        const double y = alignment == 1 ? 8 : alignment == 2 ? 15 : 22;
        p.fillRect(QRectF(8, y, 16, 3), ink);
    });
}

QIcon rowOrColumn(bool row, bool insert)
{
    return drawnIcon([row, insert](QPainter &p, const QColor &ink) {
        p.setPen(QPen(faint(ink), 1));
        for (int i = 0; i <= 3; ++i) {
            p.drawLine(QPointF(3, 3 + i * 8), QPointF(19, 3 + i * 8));
            p.drawLine(QPointF(3 + i * 8, 3), QPointF(3 + i * 8, 19));
        }
        // Green marks insert and red marks delete; the filled block is the lower row or right-hand
        // column, and the sign at bottom right repeats the action.
        const QColor mark = insert ? QColor(40, 150, 40) : QColor(190, 40, 40);
        p.fillRect(row ? QRectF(3, 11, 16, 8) : QRectF(11, 3, 8, 16), mark);
        p.setPen(QPen(mark, 3));
        p.drawLine(QPointF(20, 26), QPointF(30, 26));
        // The vertical stroke turns the minus into a plus.
        if (insert)
            p.drawLine(QPointF(25, 21), QPointF(25, 31));
    });
}

QIcon mergeCells()
{
    return drawnIcon([](QPainter &p, const QColor &ink) {
        p.setPen(QPen(faint(ink), 1));
        // Column stubs appear only above and below the middle band, which is drawn as one unbroken
        // cell.
        for (int i = 0; i <= 3; ++i)
            p.drawLine(QPointF(3 + i * 8.67, 3), QPointF(3 + i * 8.67, 8));
        for (int i = 0; i <= 3; ++i)
            p.drawLine(QPointF(3 + i * 8.67, 24), QPointF(3 + i * 8.67, 29));
        p.drawLine(QPointF(3, 3), QPointF(29, 3));
        p.drawLine(QPointF(3, 29), QPointF(29, 29));
        p.setPen(QPen(ink, 1.5));
        p.drawRect(QRectF(3, 8, 26, 16));
        // Arrows from both sides meeting in the merged cell.
        p.setPen(QPen(ink, 2));
        p.drawLine(QPointF(6, 16), QPointF(13, 16));
        p.drawLine(QPointF(19, 16), QPointF(26, 16));
        p.setBrush(ink);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(15, 16), QPointF(11, 12), QPointF(11, 20)}));
        p.drawPolygon(QPolygonF({QPointF(17, 16), QPointF(21, 12), QPointF(21, 20)}));
    });
}

} // namespace SheetIcons
