#include "TextSpill.h"

#include "Worksheet.h"

#include <QFontMetrics>

TextSpill::TextSpill(const Worksheet &sheet, std::function<int(int)> columnWidth, int columns)
    : m_sheet(sheet), m_columnWidth(std::move(columnWidth)), m_columns(columns)
{
}

bool TextSpill::isEmpty(int row, int col) const
{
    const auto it = m_sheet.cells().find(Worksheet::key(row, col));
    return it == m_sheet.cells().end()
        || (!it->second.value.isValid() && it->second.formula.isEmpty());
}

TextSpill::Span TextSpill::span(int row, int col, const QFont &font) const
{
    Span span {col, col};
    const QVariant value = m_sheet.value(row, col);
    if (value.typeId() != QMetaType::QString)
        return span;
    const QString text = m_sheet.displayText(row, col);
    if (text.isEmpty() || text.contains(u'\n'))
        return span;
    const int needed = QFontMetrics(font).horizontalAdvance(text) + 2 * kMargin;
    int width = m_columnWidth(col);
    if (needed <= width)
        return span;
    const int hAlign = m_sheet.format(row, col).hAlign;
    bool canRight = hAlign != 3; // default and left go right, centre both ways
    bool canLeft = hAlign == 2 || hAlign == 3;
    // Centred text grows on both sides in turn; the others on their one side.
    while (width < needed && (canRight || canLeft)) {
        if (canRight) {
            canRight = span.last + 1 < m_columns && isEmpty(row, span.last + 1);
            if (canRight)
                width += m_columnWidth(++span.last);
        }
        if (canLeft && width < needed) {
            canLeft = span.first > 0 && isEmpty(row, span.first - 1);
            if (canLeft)
                width += m_columnWidth(--span.first);
        }
    }
    return span;
}
