#include "PaintedIcon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <algorithm>

namespace PaintedIcon {

namespace {

class Engine : public QIconEngine
{
public:
    Engine(Drawing draw, int side) : m_draw(std::move(draw)), m_side(side) { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const int side = std::min(rect.width(), rect.height());
        if (side <= 0)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->translate(rect.x() + (rect.width() - side) / 2.0,
                           rect.y() + (rect.height() - side) / 2.0);
        painter->scale(double(side) / m_side, double(side) / m_side);
        if (mode == QIcon::Disabled)
            painter->setOpacity(painter->opacity() * 0.4);
        const QPalette palette = QGuiApplication::palette();
        m_draw(*painter,
               palette.color(mode == QIcon::Selected ? QPalette::HighlightedText
                                                     : QPalette::ButtonText));
        painter->restore();
    }

    // QIcon asks for device pixels: the size times the device pixel ratio.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        if (pixmap.isNull())
            return pixmap;
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        return pixmap;
    }

    QIconEngine *clone() const override { return new Engine(m_draw, m_side); }
    QString key() const override { return QStringLiteral("PaintedIcon"); }

private:
    Drawing m_draw;
    int m_side;
};

} // namespace

QIcon make(Drawing draw, int side)
{
    return QIcon(new Engine(std::move(draw), side));
}

} // namespace PaintedIcon
