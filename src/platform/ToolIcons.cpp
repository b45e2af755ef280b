#include "ToolIcons.h"

#include "PaintedIcon.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace ToolIcons {

namespace {

constexpr int kSize = 32;

// A short mark for names without a picture of their own: the first letters of the name's words.
QString initials(const QString &name)
{
    QString result;
    for (const QString &part : name.split(u'-', Qt::SkipEmptyParts)) {
        if (part != QLatin1String("edit") && part != QLatin1String("document")
            && part != QLatin1String("format") && part != QLatin1String("text"))
            result += part.at(0).toUpper();
    }
    return result.left(2);
}

void drawPage(QPainter &p, const QColor &fold)
{
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.setBrush(Qt::white);
    QPainterPath page;
    page.moveTo(7, 3);
    page.lineTo(20, 3);
    page.lineTo(26, 9);
    page.lineTo(26, 29);
    page.lineTo(7, 29);
    page.closeSubpath();
    p.drawPath(page);
    p.setBrush(fold);
    p.drawPolygon(QPolygonF({QPointF(20, 3), QPointF(20, 9), QPointF(26, 9)}));
}

void drawMagnifier(QPainter &p)
{
    p.setPen(QPen(QColor(60, 60, 60), 3));
    p.setBrush(QColor(200, 225, 250));
    p.drawEllipse(QRectF(5, 5, 15, 15));
    p.setPen(QPen(QColor(120, 80, 40), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(27, 27));
}

void drawLetters(QPainter &p, const QString &text, const QColor &color)
{
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
    QFont font(QStringLiteral("DejaVu Sans"), text.size() > 1 ? 11 : 16, QFont::Bold);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, text);
}

void draw(QPainter &p, const QString &name)
{
    if (name.startsWith(QLatin1String("edit-find")) || name.startsWith(QLatin1String("zoom"))) {
        drawMagnifier(p);
        if (name.startsWith(QLatin1String("zoom"))) {
            p.setPen(QPen(QColor(30, 90, 160), 2.5));
            p.drawLine(QPointF(9, 12.5), QPointF(16, 12.5));
            p.drawLine(QPointF(12.5, 9), QPointF(12.5, 16));
        }
    } else if (name.startsWith(QLatin1String("document")) || name.startsWith(QLatin1String("x-office"))
               || name.contains(QLatin1String("text-editor"))) {
        drawPage(p, QColor(200, 200, 200));
        p.setPen(QPen(QColor(80, 120, 190), 1.5));
        for (int y = 13; y <= 25; y += 4)
            p.drawLine(QPointF(10, y), QPointF(23, y));
        if (name.endsWith(QLatin1String("-new")) || name.endsWith(QLatin1String("import"))
            || name.endsWith(QLatin1String("export"))) {
            p.setPen(QPen(QColor(40, 150, 40), 3.5, Qt::SolidLine, Qt::RoundCap));
            const bool out = name.endsWith(QLatin1String("export"));
            p.drawLine(QPointF(out ? 14 : 24, 22), QPointF(out ? 28 : 30, 22));
            if (name.endsWith(QLatin1String("-new")))
                p.drawLine(QPointF(27, 19), QPointF(27, 25));
        }
    } else if (name.startsWith(QLatin1String("list-add")) || name.startsWith(QLatin1String("list-remove"))) {
        p.setPen(QPen(name.endsWith(QLatin1String("add")) ? QColor(40, 150, 40) : QColor(190, 40, 40),
                      5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 16), QPointF(25, 16));
        if (name.endsWith(QLatin1String("add")))
            p.drawLine(QPointF(16, 7), QPointF(16, 25));
    } else if (name.startsWith(QLatin1String("image"))) {
        p.setPen(QPen(QColor(70, 70, 70), 1.5));
        p.setBrush(QColor(150, 200, 240));
        p.drawRect(QRectF(3.5, 6.5, 25, 19));
        p.setBrush(QColor(70, 150, 60));
        p.drawPolygon(QPolygonF({QPointF(4, 25), QPointF(13, 14), QPointF(20, 21), QPointF(24, 17),
                                 QPointF(28, 25)}));
    } else if (name.startsWith(QLatin1String("view-task"))) {
        drawPage(p, QColor(200, 200, 200));
        p.setPen(QPen(QColor(40, 150, 40), 2.5));
        for (int y = 12; y <= 24; y += 6) {
            p.drawLine(QPointF(10, y), QPointF(12, y + 2));
            p.drawLine(QPointF(12, y + 2), QPointF(16, y - 2));
        }
    } else {
        drawLetters(p, initials(name), QColor(70, 100, 150));
    }
}

} // namespace

void chooseTheme()
{
    static const QString kProbe = QStringLiteral("document-new");
    if (!QIcon::fromTheme(kProbe).isNull())
        return;
    for (const char *theme : {"Tango", "breeze", "Adwaita", "gnome"}) {
        QIcon::setThemeName(QString::fromLatin1(theme));
        if (!QIcon::fromTheme(kProbe).isNull())
            return;
    }
}

QIcon drawn(const QString &name)
{
    static QHash<QString, QIcon> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.insert(
            name, PaintedIcon::make([name](QPainter &p, const QColor &) { draw(p, name); }, kSize));
    return *it;
}

QIcon icon(const QString &names)
{
    const QStringList candidates = names.split(u'|', Qt::SkipEmptyParts);
    for (const QString &name : candidates) {
        const QIcon themed = QIcon::fromTheme(name);
        if (!themed.isNull())
            return themed;
    }
    return drawn(candidates.value(0));
}

} // namespace ToolIcons
