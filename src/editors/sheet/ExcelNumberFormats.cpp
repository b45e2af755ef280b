#include "ExcelNumberFormats.h"

#include "NumberFormatKind.h"

#include <QHash>

namespace ExcelNumberFormats {

QString builtIn(int id)
{
    // The locale-dependent date of id 14 is written as the US one.
    static const QHash<int, const char *> codes = {
        {1, "0"},
        {2, "0.00"},
        {3, "#,##0"},
        {4, "#,##0.00"},
        {5, "\"$\"#,##0_);\\(\"$\"#,##0\\)"},
        {6, "\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)"},
        {7, "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)"},
        {8, "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)"},
        {9, "0%"},
        {10, "0.00%"},
        {11, "0.00E+00"},
        {12, "# ?/?"},
        {13,
         "# ??"
         "/??"}, // split so that no trigraph is read
        {14, "m/d/yyyy"},
        {15, "d-mmm-yy"},
        {16, "d-mmm"},
        {17, "mmm-yy"},
        {18, "h:mm AM/PM"},
        {19, "h:mm:ss AM/PM"},
        {20, "h:mm"},
        {21, "h:mm:ss"},
        {22, "m/d/yyyy h:mm"},
        {37, "#,##0 ;(#,##0)"},
        {38, "#,##0 ;[Red](#,##0)"},
        {39, "#,##0.00;(#,##0.00)"},
        {40, "#,##0.00;[Red](#,##0.00)"},
        {45, "mm:ss"},
        {46, "[h]:mm:ss"},
        {47, "mmss.0"},
        {48, "##0.0E+0"},
        {49, "@"},
    };
    return QString::fromLatin1(codes.value(id, ""));
}

QString cellCode(const QString &code)
{
    return code.compare(u"General", Qt::CaseInsensitive) == 0 ? QString() : code;
}

QVariant from1904(const QVariant &value, const QString &code)
{
    if (value.typeId() != QMetaType::Double
        || NumberFormatKind::kindOf(code) != NumberFormatKind::Date)
        return value;
    return value.toDouble() + Date1904Offset;
}

} // namespace ExcelNumberFormats
