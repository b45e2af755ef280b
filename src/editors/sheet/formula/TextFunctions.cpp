#include "FunctionSupport.h"
#include "NumberFormat.h"

#include <QStringList>

#include <cmath>

using namespace FunctionSupport;

namespace {

template<bool fromLeft> Value leftRight(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const QString s = r.text(0);
    const double n = r.integer(1, 1);
    if (r.failed())
        return r.error();
    if (n < 0)
        return Value::error(CellError::Value);
    const qsizetype count = qsizetype(std::min(n, 1e9));
    return Value::str(fromLeft ? s.left(count) : s.right(count));
}

Value mid(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const QString s = r.text(0);
    const double start = r.integer(1), n = r.integer(2);
    if (r.failed())
        return r.error();
    if (start < 1 || n < 0)
        return Value::error(CellError::Value);
    if (start > double(s.size()))
        return Value::str(QString());
    return Value::str(s.mid(qsizetype(start) - 1, qsizetype(std::min(n, 1e9))));
}

Value len(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const QString s = r.text(0);
    return r.failed() ? r.error() : Value::num(double(s.size()));
}

template<int kind /* 0 upper, 1 lower, 2 proper, 3 trim, 4 clean */>
Value textMap(CallContext &c, Args a)
{
    ArgReader r(c, a);
    QString s = r.text(0);
    if (r.failed())
        return r.error();
    switch (kind) {
    case 0:
        return Value::str(s.toUpper());
    case 1:
        return Value::str(s.toLower());
    case 2: {
        bool afterLetter = false;
        for (QChar &ch : s) {
            ch = afterLetter ? ch.toLower() : ch.toUpper();
            afterLetter = ch.isLetter();
        }
        return Value::str(s);
    }
    case 3: {
        // Only spaces are trimmed, and runs of them inside become one.
        QString out;
        for (QChar ch : s)
            if (ch != u' ' || (!out.isEmpty() && !out.endsWith(u' ')))
                out += ch;
        if (out.endsWith(u' '))
            out.chop(1);
        return Value::str(out);
    }
    default: {
        QString out;
        for (QChar ch : s)
            if (ch.unicode() >= 32)
                out += ch;
        return Value::str(out);
    }
    }
}

// The texts of every value of the arguments; ranges and arrays give each cell.
Value texts(CallContext &c, Args a, QStringList &out, bool skipEmpty)
{
    Value error;
    for (const Value &arg : a)
        forEachValue(c, arg, [&](const Value &v) {
            if (error.isError())
                return;
            if (const auto t = Coerce::text(v, error); t && !(skipEmpty && t->isEmpty()))
                out.append(*t);
        });
    return error;
}

Value concat(CallContext &c, Args a)
{
    QStringList parts;
    if (Value e = texts(c, a, parts, false); e.isError())
        return e;
    return Value::str(parts.join(QString()));
}

Value concatenate(CallContext &c, Args a)
{
    ArgReader r(c, a);
    QString out;
    for (size_t i = 0; i < a.size(); ++i)
        out += r.text(i);
    return r.failed() ? r.error() : Value::str(out);
}

Value textjoin(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const QString delimiter = r.text(0);
    const bool skipEmpty = r.flag(1);
    if (r.failed())
        return r.error();
    QStringList parts;
    if (Value e = texts(c, a.subspan(2), parts, skipEmpty); e.isError())
        return e;
    return Value::str(parts.join(delimiter));
}

Value substitute(CallContext &c, Args a)
{
    ArgReader r(c, a);
    QString s = r.text(0);
    const QString from = r.text(1), to = r.text(2);
    const double instance = r.integer(3, 0);
    if (r.failed())
        return r.error();
    if (from.isEmpty())
        return Value::str(s);
    if (!r.has(3))
        return Value::str(s.replace(from, to));
    if (instance < 1)
        return Value::error(CellError::Value);
    qsizetype at = -1;
    for (int i = 0; i < instance; ++i) {
        at = s.indexOf(from, at < 0 ? 0 : at + from.size());
        if (at < 0)
            return Value::str(s);
    }
    return Value::str(s.replace(at, from.size(), to));
}

Value replace(CallContext &c, Args a)
{
    ArgReader r(c, a);
    QString s = r.text(0);
    const double start = r.integer(1), n = r.integer(2);
    const QString with = r.text(3);
    if (r.failed())
        return r.error();
    if (start < 1 || n < 0)
        return Value::error(CellError::Value);
    const qsizetype from = std::min(qsizetype(start) - 1, s.size());
    return Value::str(s.replace(from, qsizetype(std::min(n, 1e9)), with));
}

Value rept(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const QString s = r.text(0);
    const double n = r.integer(1);
    if (r.failed())
        return r.error();
    if (n < 0 || double(s.size()) * n > 32767)
        return Value::error(CellError::Value);
    return Value::str(s.repeated(qsizetype(n)));
}

template<bool search> Value find(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const QString what = r.text(0), within = r.text(1);
    const double start = r.integer(2, 1);
    if (r.failed())
        return r.error();
    if (start < 1 || start > double(within.size()) + 1)
        return Value::error(CellError::Value);
    qsizetype at;
    if (!search)
        at = within.indexOf(what, qsizetype(start) - 1);
    else if (hasWildcards(what))
        at = wildcardFind(what, within, qsizetype(start) - 1);
    else
        at = within.indexOf(what, qsizetype(start) - 1, Qt::CaseInsensitive);
    return at < 0 ? Value::error(CellError::Value) : Value::num(double(at + 1));
}

Value exact(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const QString x = r.text(0), y = r.text(1);
    return r.failed() ? r.error() : Value::boolean(x == y);
}

Value text(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const Value v = r.scalar(0);
    const QString code = r.text(1);
    if (r.failed())
        return r.error();
    if (v.isError())
        return v;
    Value error;
    const auto n
        = v.type == Value::Type::Text ? Coerce::parseNumber(v.text) : Coerce::number(v, error);
    if (!n) {
        if (error.isError())
            return error;
        return Value::str(NumberFormat::formatText(v.text, code));
    }
    return Value::str(NumberFormat::format(*n, code));
}

Value value(CallContext &c, Args a)
{
    const Value v = Coerce::scalar(c, a[0]);
    if (v.isError())
        return v;
    if (v.type == Value::Type::Number || v.type == Value::Type::Bool)
        return v;
    if (v.type == Value::Type::Empty)
        return Value::num(0);
    if (v.type == Value::Type::Text)
        if (const auto n = Coerce::parseNumber(v.text))
            return Value::num(*n);
    return Value::error(CellError::Value);
}

// FIXED(number, [decimals], [no commas]) and DOLLAR(number, [decimals]): the number rounded to
// decimals places (left of the point when negative) and shown with thousands separators.
template<bool currency> Value fixedText(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double x = r.number(0);
    const double decimals = r.integer(1, 2);
    const bool noCommas = !currency && r.flag(2);
    if (r.failed())
        return r.error();
    if (decimals > 127)
        return Value::error(CellError::Value);
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(x * scale) / scale;
    QString code = noCommas ? QStringLiteral("0") : QStringLiteral("#,##0");
    if (decimals > 0)
        code += u'.' + QString(qsizetype(decimals), u'0');
    // Excel's currency format of the United States, negative amounts in parentheses.
    if (currency)
        code = QStringLiteral("$%1;($%1)").arg(code);
    return Value::str(NumberFormat::format(rounded, code));
}

// CHAR and CODE use Windows-1252 above 127, as the spreadsheets on that system do.
constexpr char16_t cp1252[32]
    = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
       0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
       0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

Value charFunction(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double n = r.integer(0);
    if (r.failed())
        return r.error();
    if (n < 1 || n > 255)
        return Value::error(CellError::Value);
    const int code = int(n);
    return Value::str(
        QString(QChar(code >= 128 && code < 160 ? cp1252[code - 128] : char16_t(code))));
}

// CODE (Windows-1252) and UNICODE of a text's first character.
template<bool unicode> Value firstCharacter(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const QString s = r.text(0);
    if (r.failed())
        return r.error();
    if (s.isEmpty())
        return Value::error(CellError::Value);
    if (unicode)
        return Value::num(double(s.toUcs4().value(0)));
    const char16_t u = s[0].unicode();
    for (int i = 0; i < 32; ++i)
        if (cp1252[i] == u)
            return Value::num(128 + i);
    return Value::num(u < 256 ? u : 63);
}

Value unichar(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double n = r.integer(0);
    if (r.failed())
        return r.error();
    if (n < 1 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF))
        return Value::error(CellError::Value);
    const char32_t cp = char32_t(n);
    return Value::str(QString::fromUcs4(&cp, 1));
}

const FunctionInfo functions[] = {
    {"LEFT", 1, 2, leftRight<true>},
    {"RIGHT", 1, 2, leftRight<false>},
    {"MID", 3, 3, mid},
    {"LEN", 1, 1, len},
    {"UPPER", 1, 1, textMap<0>},
    {"LOWER", 1, 1, textMap<1>},
    {"PROPER", 1, 1, textMap<2>},
    {"TRIM", 1, 1, textMap<3>},
    {"CLEAN", 1, 1, textMap<4>},
    {"CONCAT", 1, -1, concat},
    {"CONCATENATE", 1, -1, concatenate},
    {"TEXTJOIN", 3, -1, textjoin},
    {"SUBSTITUTE", 3, 4, substitute},
    {"REPLACE", 4, 4, replace},
    {"REPT", 2, 2, rept},
    {"FIND", 2, 3, find<false>},
    {"SEARCH", 2, 3, find<true>},
    {"EXACT", 2, 2, exact},
    {"TEXT", 2, 2, text},
    {"VALUE", 1, 1, value},
    {"FIXED", 1, 3, fixedText<false>},
    {"DOLLAR", 1, 2, fixedText<true>},
    {"CHAR", 1, 1, charFunction},
    {"CODE", 1, 1, firstCharacter<false>},
    {"UNICHAR", 1, 1, unichar},
    {"UNICODE", 1, 1, firstCharacter<true>},
};

} // namespace

std::span<const FunctionInfo> FunctionTable::textFunctions()
{
    return functions;
}
