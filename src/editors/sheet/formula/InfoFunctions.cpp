#include "CellSource.h"
#include "FormulaParser.h"
#include "FunctionSupport.h"

#include <QRegularExpression>

using namespace FunctionSupport;

namespace {

// The first section of a number format code, without quoted text, escapes and [colour] or
// [$-locale] brackets, which say nothing about its kind.
QString plainSection(const QString &code, int section = 0)
{
    QString text = code.section(u';', section, section);
    static const QRegularExpression decoration(
        QStringLiteral("\"[^\"]*\"|\\\\.|_.|\\*.|\\[[^\\]]*\\]"));
    return text.remove(decoration);
}

// CELL("format"): Excel's code for a cell's number format. G for General, F fixed, "," with
// thousands separators, C currency, P percent, S scientific, each followed by the number of
// decimals; D1 to D9 for the date and time formats. "-" is added when negative numbers are
// shown in colour, "()" when positive ones are in parentheses.
QString formatCode(const QString &code)
{
    const QString first = plainSection(code).toLower();
    if (code.isEmpty() || first.trimmed() == QLatin1String("general"))
        return QStringLiteral("G");
    QString kind;
    const bool hasDay = first.contains(u'd'), hasYear = first.contains(u'y');
    const bool hasHour = first.contains(u'h'), hasSecond = first.contains(u's');
    const bool ampm = first.contains(QLatin1String("am/pm"));
    if (hasDay || hasYear || first.contains(QLatin1String("mmm")))
        kind = hasDay && hasYear && first.contains(QLatin1String("mmm")) ? QStringLiteral("D1")
            : hasDay && first.contains(QLatin1String("mmm"))             ? QStringLiteral("D2")
            : first.contains(QLatin1String("mmm"))                       ? QStringLiteral("D3")
            : hasDay && hasYear                                          ? QStringLiteral("D4")
                                                                          : QStringLiteral("D5");
    else if (hasHour || hasSecond)
        kind = ampm ? (hasSecond ? QStringLiteral("D6") : QStringLiteral("D7"))
                    : (hasSecond ? QStringLiteral("D8") : QStringLiteral("D9"));
    if (kind.isEmpty()) {
        const qsizetype point = first.indexOf(u'.');
        qsizetype decimals = 0;
        while (point >= 0 && point + 1 + decimals < first.size()
               && (first[point + 1 + decimals] == u'0' || first[point + 1 + decimals] == u'#'))
            ++decimals;
        const QString digits = QString::number(decimals);
        const QString raw = code.section(u';', 0, 0);
        if (first.contains(u'%'))
            kind = u'P' + digits;
        else if (first.contains(u'e'))
            kind = u'S' + digits;
        else if (raw.contains(u'$') || raw.contains(QChar(0x20AC)) || raw.contains(QChar(0xA3)))
            kind = u'C' + digits;
        else if (first.contains(u','))
            kind = u',' + digits;
        else
            kind = u'F' + digits;
    }
    if (code.section(u';', 1, 1).contains(u'['))
        kind += u'-';
    if (plainSection(code).contains(u'('))
        kind += QStringLiteral("()");
    return kind;
}

// CELL(info type, [reference]): what the spreadsheet knows of the first cell of reference, or of
// the formula's own cell.
Value cell(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const QString info = r.text(0).trimmed().toLower();
    if (r.failed())
        return r.error();
    CellRange ref {c.sheet, c.row, c.col, c.row, c.col};
    if (a.size() > 1 && a[1].type != Value::Type::Missing) {
        if (a[1].type != Value::Type::Ref)
            return Value::error(CellError::Value);
        ref = a[1].ref;
    }
    const Value value = c.cells.cellValue(ref.sheet, ref.top, ref.left);
    if (info == QLatin1String("row"))
        return Value::num(ref.top + 1);
    if (info == QLatin1String("col"))
        return Value::num(ref.left + 1);
    if (info == QLatin1String("address")) {
        const Value where[] = {Value::num(ref.top + 1), Value::num(ref.left + 1)};
        const Value address = callFunction(c, "ADDRESS", where);
        return ref.sheet == c.sheet
            ? address
            : Value::str(FormulaParser::sheetPrefix(c.cells.sheetName(ref.sheet)) + address.text);
    }
    if (info == QLatin1String("contents"))
        return value.isEmpty() ? Value::num(0) : value;
    if (info == QLatin1String("type"))
        return Value::str(value.isEmpty()                   ? QStringLiteral("b")
                              : value.type == Value::Type::Text ? QStringLiteral("l")
                                                                : QStringLiteral("v"));
    const QString code = c.cells.cellNumberFormat(ref.sheet, ref.top, ref.left);
    if (info == QLatin1String("format"))
        return Value::str(formatCode(code));
    if (info == QLatin1String("color"))
        return Value::num(formatCode(code).contains(u'-') ? 1 : 0);
    if (info == QLatin1String("parentheses"))
        return Value::num(formatCode(code).endsWith(QLatin1String("()")) ? 1 : 0);
    if (info == QLatin1String("sheet"))
        return Value::num(ref.sheet + 1);
    return Value::error(CellError::Value);
}

const FunctionInfo functions[] = {
    {"CELL", 1, 2, cell},
};

} // namespace

std::span<const FunctionInfo> FunctionTable::infoFunctions()
{
    return functions;
}
