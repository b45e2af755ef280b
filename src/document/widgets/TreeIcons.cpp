#include "TreeIcons.h"

#include "PaintedIcon.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>
#include <cmath>

namespace {

// Eight colours that stay apart at 22 px, also for readers who confuse red and green: they differ
// in lightness as well as hue.
constexpr std::array<QRgb, 8> Palette = {
    0xffe53935, // red
    0xfffb8c00, // orange
    0xfffdd835, // yellow
    0xff43a047, // green
    0xff00acc1, // cyan
    0xff1e63d6, // blue
    0xff8e24aa, // purple
    0xff757575, // grey
};

constexpr int DigitBadges = 9;
const QColor BadgeColour(0x37, 0x47, 0x4f);
const QColor Metal(0x80, 0x80, 0x80);
const QColor Ink(0x30, 0x30, 0x30);

QColor outlineOf(const QColor &fill)
{
    return fill.darker(175);
}

// Marks drawn on top of a coloured area: dark on the light colours, white on the others.
QColor glyphOn(const QColor &fill)
{
    return qGray(fill.rgb()) > 180 ? QColor(0x26, 0x26, 0x26) : QColor(Qt::white);
}

void fillShape(QPainter &p, const QPainterPath &path, const QColor &fill, const QColor &outline)
{
    p.setPen(QPen(outline, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(path);
}

void fillShape(QPainter &p, const QPainterPath &path, const QColor &fill)
{
    fillShape(p, path, fill, outlineOf(fill));
}

// A thick coloured line with a dark edge, for marks made of strokes.
void strokeShape(QPainter &p, const QPainterPath &path, const QColor &colour, qreal width)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(outlineOf(colour), width + 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

void fillPlain(QPainter &p, const QPainterPath &path, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

QPainterPath rectPath(qreal x, qreal y, qreal w, qreal h)
{
    QPainterPath path;
    path.addRect(x, y, w, h);
    return path;
}

QPainterPath circlePath(qreal cx, qreal cy, qreal r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

QPainterPath polygonPath(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

void drawText(QPainter &p, const QRectF &box, const QString &text, const QColor &colour,
              int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

// --- The three automatic icons -----------------------------------------------------------------

const QColor FolderBack(0xe0, 0x9e, 0x22);
const QColor FolderFront(0xfb, 0xcf, 0x5e);
const QColor FolderEdge(0x9a, 0x6a, 0x0c);

void drawFolderBack(QPainter &p)
{
    fillShape(
        p, polygonPath({{1.5, 3.5}, {8, 3.5}, {10, 5.5}, {20.5, 5.5}, {20.5, 18.5}, {1.5, 18.5}}),
        FolderBack, FolderEdge);
}

void drawFolder(QPainter &p)
{
    drawFolderBack(p);
    fillShape(p, rectPath(1.5, 8.5, 19, 10), FolderFront, FolderEdge);
}

void drawOpenFolder(QPainter &p)
{
    drawFolderBack(p);
    fillShape(p, rectPath(4.5, 7.5, 13, 8), Qt::white, QColor(0x90, 0x90, 0x90));
    fillShape(p, polygonPath({{6, 11.5}, {21.5, 11.5}, {17.5, 18.5}, {1.5, 18.5}}), FolderFront,
              FolderEdge);
}

void drawNote(QPainter &p)
{
    const QColor edge(0x5f, 0x6b, 0x76);
    fillShape(p, polygonPath({{4.5, 1.5}, {13.5, 1.5}, {18.5, 6.5}, {18.5, 20.5}, {4.5, 20.5}}),
              Qt::white, edge);
    fillShape(p, polygonPath({{13.5, 1.5}, {13.5, 6.5}, {18.5, 6.5}}), QColor(0xdd, 0xe3, 0xe8),
              edge);
    p.setPen(QPen(QColor(0x4a, 0x80, 0xc8), 1.0));
    p.drawLine(QPointF(7, 5.5), QPointF(11.5, 5.5));
    for (qreal y : {9.5, 12.5, 15.5})
        p.drawLine(QPointF(7, y), QPointF(16, y));
    p.drawLine(QPointF(7, 18), QPointF(13, 18));
}

// --- Symbols, each drawn in one colour of the palette ------------------------------------------

void drawStar(QPainter &p, const QColor &c)
{
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double angle = (-90.0 + 36.0 * i) * M_PI / 180.0;
        const double radius = i % 2 == 0 ? 10.3 : 4.3;
        star << QPointF(11 + radius * std::cos(angle), 12 + radius * std::sin(angle));
    }
    QPainterPath path;
    path.addPolygon(star);
    path.closeSubpath();
    fillShape(p, path, c);
}

void drawHeart(QPainter &p, const QColor &c)
{
    QPainterPath path(QPointF(11, 20));
    path.cubicTo(8, 17, 1.5, 13, 1.5, 7.5);
    path.cubicTo(1.5, 4.5, 3.8, 2.5, 6.3, 2.5);
    path.cubicTo(8.4, 2.5, 10.2, 3.8, 11, 5.8);
    path.cubicTo(11.8, 3.8, 13.6, 2.5, 15.7, 2.5);
    path.cubicTo(18.2, 2.5, 20.5, 4.5, 20.5, 7.5);
    path.cubicTo(20.5, 13, 14, 17, 11, 20);
    fillShape(p, path, c);
}

void drawFlag(QPainter &p, const QColor &c)
{
    fillShape(p, rectPath(2.5, 1.5, 2, 19.5), Metal);
    QPainterPath cloth(QPointF(4.5, 2.5));
    cloth.cubicTo(9, 0.5, 13, 5, 19.5, 3);
    cloth.lineTo(19.5, 12.5);
    cloth.cubicTo(13, 14.5, 9, 10, 4.5, 12);
    cloth.closeSubpath();
    fillShape(p, cloth, c);
}

void drawCheck(QPainter &p, const QColor &c)
{
    QPainterPath path(QPointF(3.5, 11.5));
    path.lineTo(8.5, 16.5);
    path.lineTo(18.5, 4.5);
    strokeShape(p, path, c, 3.6);
}

void drawCross(QPainter &p, const QColor &c)
{
    QPainterPath path(QPointF(5, 5));
    path.lineTo(17, 17);
    path.moveTo(17, 5);
    path.lineTo(5, 17);
    strokeShape(p, path, c, 3.6);
}

void drawExclamation(QPainter &p, const QColor &c)
{
    fillShape(p, polygonPath({{11, 1.5}, {21, 19.5}, {1, 19.5}}), c);
    const QColor mark = glyphOn(c);
    fillPlain(p, rectPath(10, 7, 2, 6.5), mark);
    fillPlain(p, circlePath(11, 16.3, 1.3), mark);
}

void drawQuestion(QPainter &p, const QColor &c)
{
    fillShape(p, circlePath(11, 11, 9.5), c);
    drawText(p, QRectF(1, 1, 20, 20), QStringLiteral("?"), glyphOn(c), 15);
}

void drawBell(QPainter &p, const QColor &c)
{
    fillShape(p, circlePath(11, 19, 2), outlineOf(c));
    QPainterPath body(QPointF(11, 2.5));
    body.cubicTo(15.5, 2.5, 17, 6, 17, 10);
    body.lineTo(17, 13.5);
    body.lineTo(19.5, 17);
    body.lineTo(2.5, 17);
    body.lineTo(5, 13.5);
    body.lineTo(5, 10);
    body.cubicTo(5, 6, 6.5, 2.5, 11, 2.5);
    fillShape(p, body, c);
    fillShape(p, circlePath(11, 2, 1.3), c);
}

void drawClock(QPainter &p, const QColor &c)
{
    fillShape(p, circlePath(11, 11, 9.8), c);
    fillShape(p, circlePath(11, 11, 6.8), Qt::white, outlineOf(c));
    p.setPen(QPen(Ink, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 11), QPointF(11, 6));
    p.drawLine(QPointF(11, 11), QPointF(14.5, 11));
}

void drawCalendar(QPainter &p, const QColor &c)
{
    fillShape(p, rectPath(2.5, 3.5, 17, 16), Qt::white, outlineOf(c));
    fillShape(p, rectPath(2.5, 3.5, 17, 5), c);
    fillPlain(p, rectPath(6, 1.5, 2, 4), Ink);
    fillPlain(p, rectPath(14, 1.5, 2, 4), Ink);
    for (qreal y : {11.0, 15.0})
        for (qreal x : {5.0, 9.5, 14.0})
            fillPlain(p, rectPath(x, y, 3, 2.5), Metal);
}

void drawEnvelope(QPainter &p, const QColor &c)
{
    fillShape(p, rectPath(1.5, 4.5, 19, 13), c);
    const QColor mark = glyphOn(c);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(mark, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({{2.5, 5.5}, {11, 12}, {19.5, 5.5}}));
    p.setPen(QPen(mark, 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(2.5, 16.5), QPointF(8.5, 10.5));
    p.drawLine(QPointF(19.5, 16.5), QPointF(13.5, 10.5));
}

void drawHouse(QPainter &p, const QColor &c)
{
    fillShape(p,
              polygonPath({{11, 1.5}, {21, 11}, {18, 11}, {18, 20.5}, {4, 20.5}, {4, 11}, {1, 11}}),
              c);
    fillPlain(p, rectPath(9, 13.5, 4, 7), glyphOn(c));
}

void drawGear(QPainter &p, const QColor &c)
{
    QPainterPath gear = circlePath(11, 11, 7);
    for (int i = 0; i < 8; ++i) {
        QTransform turn;
        turn.translate(11, 11);
        turn.rotate(45.0 * i);
        gear = gear.united(turn.map(rectPath(-2, -10.3, 4, 5)));
    }
    gear = gear.subtracted(circlePath(11, 11, 3)).simplified();
    fillShape(p, gear, c);
}

void drawKey(QPainter &p, const QColor &c)
{
    QPainterPath key = circlePath(6.5, 11, 5);
    key = key.united(rectPath(10.5, 9.5, 10, 3));
    key = key.united(rectPath(15, 12, 2, 3.5));
    key = key.united(rectPath(18.5, 12, 2, 5));
    key = key.subtracted(circlePath(5.5, 11, 2)).simplified();
    fillShape(p, key, c);
}

void drawLock(QPainter &p, const QColor &c)
{
    QPainterPath shackle(QPointF(6.5, 10));
    shackle.lineTo(6.5, 7);
    shackle.arcTo(QRectF(6.5, 2.5, 9, 9), 180, -180);
    shackle.lineTo(15.5, 10);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Metal.darker(130), 2.6));
    p.drawPath(shackle);
    QPainterPath body;
    body.addRoundedRect(QRectF(3.5, 9.5, 15, 11), 1.5, 1.5);
    fillShape(p, body, c);
    const QColor mark = glyphOn(c);
    fillPlain(p, circlePath(11, 13.8, 1.7), mark);
    fillPlain(p, rectPath(10.2, 14, 1.6, 3.8), mark);
}

void drawBulb(QPainter &p, const QColor &c)
{
    QPainterPath glass = circlePath(11, 8.5, 7);
    glass = glass.united(polygonPath({{7, 12}, {15, 12}, {13.8, 15.5}, {8.2, 15.5}})).simplified();
    fillShape(p, glass, c);
    fillPlain(p, circlePath(8.3, 6, 1.6), QColor(255, 255, 255, 200));
    fillShape(p, rectPath(8.5, 15.5, 5, 4), Metal);
    p.setPen(QPen(Metal.darker(150), 1.0));
    p.drawLine(QPointF(8.5, 17.5), QPointF(13.5, 17.5));
    fillShape(p, rectPath(10, 19.5, 2, 1.5), Metal.darker(150));
}

void drawBook(QPainter &p, const QColor &c)
{
    fillShape(p, rectPath(5.5, 16.5, 13, 4), Qt::white, Metal);
    fillShape(p, rectPath(3.5, 1.5, 15, 16), c);
    fillShape(p, rectPath(3.5, 1.5, 3, 19), outlineOf(c).lighter(125));
    fillPlain(p, rectPath(9, 5, 7, 3), glyphOn(c));
}

void drawPencil(QPainter &p, const QColor &c)
{
    p.save();
    p.translate(11, 11);
    p.rotate(-45);
    const QColor edge = outlineOf(c);
    fillShape(p, polygonPath({{-10.5, 0}, {-5, -3}, {-5, 3}}), QColor(0xf2, 0xd4, 0xa0), edge);
    fillPlain(p, polygonPath({{-10.5, 0}, {-8.3, -1.2}, {-8.3, 1.2}}), Ink);
    fillShape(p, rectPath(-5, -3, 11, 6), c);
    fillShape(p, rectPath(6, -3, 1.8, 6), Metal);
    fillShape(p, rectPath(7.8, -3, 2.7, 6), QColor(0xf4, 0x8f, 0xb1), edge);
    p.restore();
}

void drawLightning(QPainter &p, const QColor &c)
{
    fillShape(
        p,
        polygonPath(
            {{9, 1.5}, {16.5, 1.5}, {12, 8.5}, {17.5, 8.5}, {6.5, 20.5}, {9.5, 12}, {4.5, 12}}),
        c);
}

void drawTag(QPainter &p, const QColor &c)
{
    QPainterPath tag = polygonPath({{-9.5, 0}, {-3.5, -5.5}, {9.5, -5.5}, {9.5, 5.5}, {-3.5, 5.5}});
    tag = tag.subtracted(circlePath(-4.5, 0, 1.7)).simplified();
    p.save();
    p.translate(11, 11);
    p.rotate(45);
    fillShape(p, tag, c);
    p.restore();
}

void drawPin(QPainter &p, const QColor &c)
{
    QPainterPath pin = circlePath(11, 8, 6.8);
    pin = pin.united(polygonPath({{4.9, 11}, {17.1, 11}, {11, 21}})).simplified();
    fillShape(p, pin, c);
    fillShape(p, circlePath(11, 8, 2.6), glyphOn(c), outlineOf(c));
}

void drawMusic(QPainter &p, const QColor &c)
{
    QPainterPath notes;
    for (const QPointF &head : {QPointF(6, 17), QPointF(16, 15)}) {
        QTransform tilt;
        tilt.translate(head.x(), head.y());
        tilt.rotate(-20);
        QPainterPath ellipse;
        ellipse.addEllipse(QPointF(0, 0), 3.4, 2.5);
        notes = notes.united(tilt.map(ellipse));
    }
    notes = notes.united(rectPath(8, 5, 1.6, 12));
    notes = notes.united(rectPath(18, 3, 1.6, 12));
    notes = notes.united(polygonPath({{8, 4.5}, {19.6, 2.2}, {19.6, 5.8}, {8, 8.1}})).simplified();
    fillShape(p, notes, c);
}

void drawCamera(QPainter &p, const QColor &c)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(1.5, 6.5, 19, 13), 2, 2);
    body = body.united(polygonPath({{7, 7}, {8.5, 3.5}, {13.5, 3.5}, {15, 7}})).simplified();
    fillShape(p, body, c);
    fillShape(p, circlePath(11, 13, 4.6), Qt::white, outlineOf(c));
    fillPlain(p, circlePath(11, 13, 2.4), Ink);
    fillPlain(p, rectPath(16, 8.5, 2.5, 1.6), glyphOn(c));
}

void drawPerson(QPainter &p, const QColor &c)
{
    QPainterPath shoulders(QPointF(2.5, 21));
    shoulders.cubicTo(2.5, 14.5, 6, 12.5, 11, 12.5);
    shoulders.cubicTo(16, 12.5, 19.5, 14.5, 19.5, 21);
    shoulders.closeSubpath();
    fillShape(p, shoulders, c);
    fillShape(p, circlePath(11, 6.5, 4.5), c);
}

using SymbolPainter = void (*)(QPainter &, const QColor &);

constexpr std::array<SymbolPainter, 24> Symbols = {
    drawStar,      drawHeart, drawFlag,  drawCheck,    drawCross,    drawExclamation,
    drawQuestion,  drawBell,  drawClock, drawCalendar, drawEnvelope, drawHouse,
    drawGear,      drawKey,   drawLock,  drawBulb,     drawBook,     drawPencil,
    drawLightning, drawTag,   drawPin,   drawMusic,    drawCamera,   drawPerson,
};

static_assert(TreeIcons::FirstUserIcon + Symbols.size() * Palette.size() + DigitBadges
              == TreeIcons::Count);

void drawDigitBadge(QPainter &p, int digit)
{
    QPainterPath badge;
    badge.addRoundedRect(QRectF(1.5, 1.5, 19, 19), 4, 4);
    fillShape(p, badge, BadgeColour);
    drawText(p, QRectF(1.5, 1.5, 19, 19), QString::number(digit), Qt::white, 15);
}

void drawIcon(QPainter &p, int index)
{
    switch (index) {
    case TreeIcons::Folder:
        return drawFolder(p);
    case TreeIcons::Note:
        return drawNote(p);
    case TreeIcons::OpenFolder:
        return drawOpenFolder(p);
    }
    const int choice = index - TreeIcons::FirstUserIcon;
    const int symbolIcons = int(Symbols.size() * Palette.size());
    if (choice < symbolIcons)
        Symbols[choice / Palette.size()](p, QColor::fromRgb(Palette[choice % Palette.size()]));
    else
        drawDigitBadge(p, choice - symbolIcons + 1);
}

QList<QPixmap> buildPixmaps()
{
    QList<QPixmap> pixmaps;
    pixmaps.reserve(TreeIcons::Count);
    for (int i = 0; i < TreeIcons::Count; ++i) {
        QImage image(TreeIcons::Size, TreeIcons::Size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        drawIcon(painter, i);
        painter.end();
        pixmaps.append(QPixmap::fromImage(image));
    }
    return pixmaps;
}

} // namespace

const QList<QPixmap> &TreeIcons::pixmaps()
{
    static const QList<QPixmap> cache = buildPixmaps();
    return cache;
}

const QList<QIcon> &TreeIcons::icons()
{
    static const QList<QIcon> cache = [] {
        QList<QIcon> icons;
        icons.reserve(Count);
        for (int i = 0; i < Count; ++i)
            icons.append(
                PaintedIcon::make([i](QPainter &p, const QColor &) { drawIcon(p, i); }, Size));
        return icons;
    }();
    return cache;
}

QIcon TreeIcons::icon(int index)
{
    return index >= 0 && index < Count ? icons().at(index) : QIcon();
}
