#include "BrushColor.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace BrushColor {

std::optional<QColor> painted(const QBrush &brush)
{
    const QColor color = brush.color();
    if (brush.style() == Qt::NoBrush || !color.isValid() || color.alpha() == 0)
        return std::nullopt;
    if (color.alpha() == 255)
        return color.toRgb();
    const auto over = [&](int channel) {
        return (channel * color.alpha() + 255 * (255 - color.alpha()) + 127) / 255;
    };
    return QColor(over(color.red()), over(color.green()), over(color.blue()));
}

namespace {

// Removes property from format when it holds a brush that paints nothing; true when it did.
bool dropFrom(QTextFormat &format, int property)
{
    if (!format.hasProperty(property) || painted(format.brushProperty(property)))
        return false;
    format.clearProperty(property);
    return true;
}

} // namespace

void dropUnpainted(QTextDocument &document)
{
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat blockFormat = block.blockFormat();
        if (dropFrom(blockFormat, QTextFormat::BackgroundBrush)) {
            cursor.setPosition(block.position());
            cursor.setBlockFormat(blockFormat);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            const bool background = dropFrom(format, QTextFormat::BackgroundBrush);
            const bool foreground = dropFrom(format, QTextFormat::ForegroundBrush);
            if (!background && !foreground)
                continue;
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
}

} // namespace BrushColor
