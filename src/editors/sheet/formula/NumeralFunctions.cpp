#include "FunctionSupport.h"

#include <cmath>

using namespace FunctionSupport;

namespace {

// The engineering functions write numbers in base 2, 8 or 16 with ten digits at most; the top
// half of the ten-digit range stands for negative numbers (two's complement).
constexpr int MaxDigits = 10;

double digitRange(int base)
{
    return std::pow(double(base), MaxDigits);
}

// The value of a digit or letter (A is 10 … Z is 35), or 36 for any other character.
int digitValue(QChar ch)
{
    if (ch >= u'0' && ch <= u'9')
        return ch.unicode() - u'0';
    const QChar upper = ch.toUpper();
    return upper >= u'A' && upper <= u'Z' ? upper.unicode() - u'A' + 10 : 36;
}

// The number text writes in base; nullopt for a character that is no digit of the base.
std::optional<double> readNumber(QStringView text, int base)
{
    double n = 0;
    for (const QChar ch : text) {
        const int digit = digitValue(ch);
        if (digit >= base)
            return std::nullopt;
        n = n * base + digit;
    }
    return n;
}

QString writeDigits(double n, int base)
{
    QString text;
    do {
        const int digit = int(std::fmod(n, base));
        text.prepend(QChar(digit < 10 ? u'0' + digit : u'A' + digit - 10));
        n = std::floor(n / base);
    } while (n > 0);
    return text;
}

// n written in base with at least places digits (when given), or in ten digits when negative.
Value writeEngineering(double n, int base, bool hasPlaces, double places)
{
    const double half = digitRange(base) / 2;
    if (n < -half || n >= half)
        return Value::error(CellError::Num);
    if (n < 0)
        return Value::str(writeDigits(n + digitRange(base), base));
    const QString digits = writeDigits(n, base);
    if (hasPlaces && (places < digits.size() || places > MaxDigits))
        return Value::error(CellError::Num);
    return Value::str(digits.rightJustified(qsizetype(places), u'0'));
}

// HEX2DEC and its kin: text in base from to a number, or to text in base to.
template<int from, int to> Value convert(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const QString text = r.text(0).trimmed();
    const double places = r.integer(1, 0);
    if (r.failed())
        return r.error();
    auto n = text.size() <= MaxDigits ? readNumber(text, from) : std::nullopt;
    if (!n)
        return Value::error(CellError::Num);
    if (text.size() == MaxDigits && *n >= digitRange(from) / 2)
        *n -= digitRange(from);
    return to == 10 ? Value::num(*n) : writeEngineering(*n, to, r.has(1), places);
}

// DEC2HEX, DEC2OCT, DEC2BIN.
template<int to> Value fromDecimal(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double n = r.integer(0);
    const double places = r.integer(1, 0);
    if (r.failed())
        return r.error();
    return writeEngineering(n, to, r.has(1), places);
}

// BASE(number, radix, [min length]) and DECIMAL(text, radix): any base from 2 to 36, no sign.
Value baseFunction(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double n = r.integer(0), radix = r.integer(1), length = r.integer(2, 0);
    if (r.failed())
        return r.error();
    if (n < 0 || n >= 9007199254740992.0 || radix < 2 || radix > 36 || length < 0
        || length > 255)
        return Value::error(CellError::Num);
    return Value::str(writeDigits(n, int(radix)).rightJustified(qsizetype(length), u'0'));
}

Value decimalFunction(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const QString text = r.text(0).trimmed();
    const double radix = r.integer(1);
    if (r.failed())
        return r.error();
    if (radix < 2 || radix > 36 || text.size() > 255)
        return Value::error(CellError::Num);
    const auto n = readNumber(text, int(radix));
    if (!n)
        return Value::error(CellError::Num);
    return Coerce::checked(*n);
}

constexpr char16_t romanLetters[] = u"MDCLXVI";
constexpr int romanValues[] = {1000, 500, 100, 50, 10, 5, 1};
constexpr int romanCount = 7;

// ROMAN(number, [form]): form 0 is the classic notation; forms 1 to 4 let a letter stand
// before ever larger ones (499 is CDXCIX, LDVLIV, XDIX, VDIV, ID), as Excel's do.
QString roman(int n, int form)
{
    QString text;
    for (int i = 0; i < romanCount; i += 2) {
        const int digit = n / romanValues[i];
        if (digit % 5 == 4) {
            // 4 or 9 of this decade: a smaller letter before a larger one. The higher forms
            // take the smaller letter from further down while the rest still fits.
            const int larger = digit == 4 ? i - 1 : i - 2;
            int smaller = i;
            for (int step = 0; step < form && smaller < romanCount - 1; ++step) {
                if (romanValues[larger] - romanValues[smaller + 1] > n)
                    break;
                ++smaller;
            }
            text += QChar(romanLetters[smaller]);
            text += QChar(romanLetters[larger]);
            n -= romanValues[larger] - romanValues[smaller];
        } else {
            if (digit > 4)
                text += QChar(romanLetters[i - 1]);
            text += QString(digit % 5, QChar(romanLetters[i]));
            n %= romanValues[i];
        }
    }
    return text;
}

Value romanFunction(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double n = r.integer(0);
    // TRUE asks for the classic form, FALSE for the simplest.
    const Value formArg = r.scalar(1);
    const double form = formArg.type == Value::Type::Bool ? (formArg.number != 0 ? 0 : 4)
                                                          : r.integer(1, 0);
    if (r.failed())
        return r.error();
    if (n < 0 || n > 3999 || form < 0 || form > 4)
        return Value::error(CellError::Value);
    return Value::str(roman(int(n), int(form)));
}

// ARABIC(text): a letter before a larger one is taken away; any notation of ROMAN reads back.
Value arabic(CallContext &c, Args a)
{
    ArgReader r(c, a);
    QString text = r.text(0).trimmed().toUpper();
    if (r.failed())
        return r.error();
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    if (text.size() > 255)
        return Value::error(CellError::Value);
    double total = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto valueOf = [](QChar ch) {
            for (int k = 0; k < romanCount; ++k)
                if (ch == QChar(romanLetters[k]))
                    return romanValues[k];
            return 0;
        };
        const int value = valueOf(text[i]);
        if (value == 0)
            return Value::error(CellError::Value);
        const int next = i + 1 < text.size() ? valueOf(text[i + 1]) : 0;
        total += value < next ? -value : value;
    }
    return Value::num(negative ? -total : total);
}

const FunctionInfo functions[] = {
    {"HEX2DEC", 1, 1, convert<16, 10>}, {"HEX2BIN", 1, 2, convert<16, 2>},
    {"HEX2OCT", 1, 2, convert<16, 8>},  {"OCT2DEC", 1, 1, convert<8, 10>},
    {"OCT2BIN", 1, 2, convert<8, 2>},   {"OCT2HEX", 1, 2, convert<8, 16>},
    {"BIN2DEC", 1, 1, convert<2, 10>},  {"BIN2OCT", 1, 2, convert<2, 8>},
    {"BIN2HEX", 1, 2, convert<2, 16>},  {"DEC2HEX", 1, 2, fromDecimal<16>},
    {"DEC2OCT", 1, 2, fromDecimal<8>},  {"DEC2BIN", 1, 2, fromDecimal<2>},
    {"BASE", 2, 3, baseFunction},       {"DECIMAL", 2, 2, decimalFunction},
    {"ROMAN", 1, 2, romanFunction},     {"ARABIC", 1, 1, arabic},
};

} // namespace

std::span<const FunctionInfo> FunctionTable::numeralFunctions()
{
    return functions;
}
