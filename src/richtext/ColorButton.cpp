#include "ColorButton.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

ColorButton::ColorButton(QWidget *parent) : QToolButton(parent)
{
    connect(this, &QToolButton::clicked, this, &ColorButton::askColor);
    updateIcon();
}

void ColorButton::setColor(const QColor &color)
{
    // Compared as RGBA so that the same colour given in another colour model is no change.
    if (!color.isValid() || color.rgba() == m_color.rgba())
        return;
    m_color = color;
    updateIcon();
    emit colorChanged(m_color);
}

void ColorButton::setGlyph(const QIcon &glyph)
{
    m_glyph = glyph;
    updateIcon();
}

void ColorButton::askColor()
{
    if (!m_asker)
        return;
    const QColor chosen = m_asker(this, m_color);
    if (chosen.isValid())
        setColor(chosen);
}

void ColorButton::updateIcon()
{
    QIcon icon;
    for (const int side : {16, 24, 32, 48}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        QRect swatch(0, 0, side, side);
        if (!m_glyph.isNull()) {
            const int barHeight = std::max(3, side / 5);
            const QRect glyphRect(0, 0, side, side - barHeight - 1);
            m_glyph.paint(&painter, glyphRect);
            swatch = QRect(0, side - barHeight, side, barHeight);
        }
        // The frame keeps a white or transparent-looking swatch visible on a light background.
        painter.setPen(QColor(96, 96, 96));
        painter.setBrush(m_color);
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        painter.end();
        icon.addPixmap(pixmap);
    }
    setIcon(icon);
}
