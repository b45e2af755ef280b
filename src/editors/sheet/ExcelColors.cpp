#include "ExcelColors.h"

namespace ExcelColors {

const QList<QColor> &defaultIndexed()
{
    static const QList<QColor> palette = [] {
        static const QRgb rgb[] = {
            0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
            0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
            0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
            0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
            0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
            0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
            0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
            0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
        };
        QList<QColor> colors;
        for (QRgb value : rgb)
            colors.append(QColor::fromRgb(value));
        return colors;
    }();
    return palette;
}

QColor indexed(const QList<QColor> &palette, int index)
{
    if (index >= 0 && index < palette.size())
        return palette.at(index);
    return index == 65 ? QColor(Qt::white) : QColor(Qt::black);
}

QColor tinted(const QColor &color, double tint)
{
    if (tint == 0)
        return color;
    const QColor hsl = color.toHsl();
    double lightness = hsl.lightnessF();
    lightness = tint < 0 ? lightness * (1 + tint) : lightness * (1 - tint) + tint;
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), std::clamp(lightness, 0.0, 1.0))
        .toRgb();
}

} // namespace ExcelColors
