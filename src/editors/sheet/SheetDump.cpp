#include "SheetDump.h"

#include "CellAddress.h"
#include "SheetIo.h"
#include "Worksheet.h"

namespace SheetDump {

QString formatSummary(const CellFormat &format)
{
    QStringList parts;
    const std::pair<bool, const char *> flags[] = {
        {format.bold, "b"}, {format.italic, "i"}, {format.underline, "u"}, {format.strikeOut, "s"}};
    for (const auto &[on, letter] : flags)
        if (on)
            parts.append(QLatin1String(letter));
    if (!format.fontName.isEmpty())
        parts.append(QStringLiteral("font=") + format.fontName);
    if (format.fontSize > 0)
        parts.append(QStringLiteral("size=") + SheetIo::numberText(format.fontSize));
    parts.append(QStringLiteral("halign=%1 valign=%2").arg(format.hAlign).arg(format.vAlign));
    if (format.background >= 0)
        parts.append(QStringLiteral("bg=%1").arg(format.background));
    static const char *const sideNames[] = {"N", "W", "E", "S"};
    static const char *const styleNames[] = {"", "thin", "medium", "double"};
    QStringList borders;
    for (int side = 0; side < 4; ++side) {
        const CellBorder &border = format.borders[side];
        if (!border.present)
            continue;
        QString text
            = QLatin1String(sideNames[side]) + u':' + QLatin1String(styleNames[int(border.style)]);
        if (border.color != 0)
            text += u':' + QString::number(border.color);
        borders.append(text);
    }
    if (!borders.isEmpty())
        parts.append(QStringLiteral("borders=") + borders.join(u','));
    if (!format.numberFormat.isEmpty())
        parts.append(QStringLiteral("number=") + format.numberFormat);
    return parts.join(u' ');
}

QString dump(const Worksheet &sheet)
{
    QString out;
    for (const auto &[key, cell] : sheet.cells()) {
        const int row = Worksheet::rowOf(key);
        const int col = Worksheet::columnOf(key);
        QString value = SheetIo::valueText(cell.value);
        value.replace(u'\\', QLatin1String("\\\\"))
            .replace(u'\t', QLatin1String("\\t"))
            .replace(u'\n', QLatin1String("\\n"))
            .replace(u'\r', QLatin1String("\\r"));
        out += CellAddress::cellName(row, col) + u'\t' + value + u'\t'
            + (cell.formula.isEmpty() ? QString() : u'=' + cell.formula) + u'\t'
            + formatSummary(sheet.format(row, col)) + u'\n';
    }
    return out;
}

} // namespace SheetDump
