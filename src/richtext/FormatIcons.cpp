#include "FormatIcons.h"

#include "PaintedIcon.h"

#include <QPainter>

namespace {

using FormatIcons::Drawing;

Drawing letter(QChar character, QFont::Weight weight, bool italic, bool underline, bool serif)
{
    return [=](QPainter &painter, const QColor &ink) {
        QFont font(serif ? QStringLiteral("Serif") : QStringLiteral("Sans"));
        font.setStyleHint(serif ? QFont::Serif : QFont::SansSerif);
        font.setPixelSize(underline ? 23 : 27);
        font.setWeight(weight);
        font.setItalic(italic);
        painter.setFont(font);
        painter.setPen(ink);
        const QRectF box = underline ? QRectF(0, 0, 32, 26) : QRectF(0, 0, 32, 32);
        painter.drawText(box, Qt::AlignCenter, QString(character));
        if (underline)
            painter.fillRect(QRectF(7, 26, 18, 3), ink);
    };
}

// Five text lines of a paragraph laid out as the alignment would place them.
Drawing alignmentLines(Qt::Alignment alignment)
{
    return [=](QPainter &painter, const QColor &ink) {
        const double widths[] = {24, 16, 24, 12, 20};
        for (int line = 0; line < 5; ++line) {
            double width = widths[line];
            if (alignment == Qt::AlignJustify)
                width = line == 4 ? 14 : 24;
            double left = 4;
            if (alignment == Qt::AlignHCenter)
                left = 16 - width / 2;
            else if (alignment == Qt::AlignRight)
                left = 28 - width;
            painter.fillRect(QRectF(left, 5 + line * 5, width, 2.5), ink);
        }
    };
}

// Text lines beside a triangle: lines pushed right for more indent, pulled left for less.
void drawIndent(QPainter &painter, const QColor &ink, bool more)
{
    for (int line = 0; line < 5; ++line) {
        const bool beside = line >= 1 && line <= 3;
        const double left = beside ? 14 : 4;
        painter.fillRect(QRectF(left, 5 + line * 5, 28 - left, 2.5), ink);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    const QPolygonF right({{4, 10}, {11, 15.5}, {4, 21}});
    const QPolygonF left({{11, 10}, {4, 15.5}, {11, 21}});
    painter.drawPolygon(more ? right : left);
}

} // namespace

namespace FormatIcons {

QIcon drawnIcon(const Drawing &draw)
{
    return PaintedIcon::make(draw, 32);
}

QIcon themed(const char *name, const QIcon &fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), fallback);
}

QIcon bold()
{
    return themed("format-text-bold", drawnIcon(letter(u'B', QFont::Black, false, false, false)));
}

QIcon italic()
{
    return themed("format-text-italic",
                  drawnIcon(letter(u'I', QFont::DemiBold, true, false, true)));
}

QIcon underline()
{
    return themed("format-text-underline",
                  drawnIcon(letter(u'U', QFont::Medium, false, true, false)));
}

QIcon fontDialog()
{
    return themed("preferences-desktop-font",
                  drawnIcon(letter(u'F', QFont::DemiBold, false, false, true)));
}

QIcon alignment(Qt::Alignment alignment)
{
    const char *name = "format-justify-left";
    if (alignment == Qt::AlignHCenter)
        name = "format-justify-center";
    else if (alignment == Qt::AlignRight)
        name = "format-justify-right";
    else if (alignment == Qt::AlignJustify)
        name = "format-justify-fill";
    return themed(name, drawnIcon(alignmentLines(alignment)));
}

QIcon indent(bool more)
{
    return themed(more ? "format-indent-more" : "format-indent-less",
                  drawnIcon([more](QPainter &painter, const QColor &ink) {
                      drawIndent(painter, ink, more);
                  }));
}

} // namespace FormatIcons
