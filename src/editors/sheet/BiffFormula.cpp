#include "BiffFormula.h"

#include "CellAddress.h"
#include "SheetIo.h"

#include <QHash>
#include <QStringList>
#include <QtEndian>

namespace {

struct Function
{
    const char *name;
    int arguments; // for the fixed-argument token; -1 when only the variable one is used
};

// Excel's built-in function numbers.
const QHash<int, Function> &functions()
{
    static const QHash<int, Function> table = {
        {0, {"COUNT", -1}},
        {1, {"IF", -1}},
        {2, {"ISNA", 1}},
        {3, {"ISERROR", 1}},
        {4, {"SUM", -1}},
        {5, {"AVERAGE", -1}},
        {6, {"MIN", -1}},
        {7, {"MAX", -1}},
        {8, {"ROW", -1}},
        {9, {"COLUMN", -1}},
        {10, {"NA", 0}},
        {15, {"SIN", 1}},
        {16, {"COS", 1}},
        {17, {"TAN", 1}},
        {19, {"PI", 0}},
        {20, {"SQRT", 1}},
        {21, {"EXP", 1}},
        {22, {"LN", 1}},
        {23, {"LOG10", 1}},
        {24, {"ABS", 1}},
        {25, {"INT", 1}},
        {26, {"SIGN", 1}},
        {27, {"ROUND", 2}},
        {30, {"REPT", 2}},
        {31, {"MID", 3}},
        {32, {"LEN", 1}},
        {33, {"VALUE", 1}},
        {34, {"TRUE", 0}},
        {35, {"FALSE", 0}},
        {36, {"AND", -1}},
        {37, {"OR", -1}},
        {38, {"NOT", 1}},
        {39, {"MOD", 2}},
        {48, {"TEXT", 2}},
        {63, {"RAND", 0}},
        {65, {"DATE", 3}},
        {66, {"TIME", 3}},
        {67, {"DAY", 1}},
        {68, {"MONTH", 1}},
        {69, {"YEAR", 1}},
        {70, {"WEEKDAY", -1}},
        {74, {"NOW", 0}},
        {97, {"ATAN2", 2}},
        {98, {"ASIN", 1}},
        {99, {"ACOS", 1}},
        {100, {"CHOOSE", -1}},
        {101, {"HLOOKUP", -1}},
        {102, {"VLOOKUP", -1}},
        {109, {"LOG", -1}},
        {111, {"CHAR", 1}},
        {112, {"LOWER", 1}},
        {113, {"UPPER", 1}},
        {114, {"PROPER", 1}},
        {115, {"LEFT", -1}},
        {116, {"RIGHT", -1}},
        {117, {"EXACT", 2}},
        {118, {"TRIM", 1}},
        {119, {"REPLACE", 4}},
        {120, {"SUBSTITUTE", -1}},
        {124, {"FIND", -1}},
        {127, {"ISTEXT", 1}},
        {128, {"ISNUMBER", 1}},
        {129, {"ISBLANK", 1}},
        {169, {"COUNTA", -1}},
        {183, {"PRODUCT", -1}},
        {184, {"FACT", 1}},
        {197, {"TRUNC", -1}},
        {212, {"ROUNDUP", 2}},
        {213, {"ROUNDDOWN", 2}},
        {221, {"TODAY", 0}},
        {336, {"CONCATENATE", -1}},
        {337, {"POWER", 2}},
        {342, {"RADIANS", 1}},
        {343, {"DEGREES", 1}},
        {344, {"SUBTOTAL", -1}},
        {345, {"SUMIF", -1}},
        {346, {"COUNTIF", 2}},
        {362, {"MAXA", -1}},
        {363, {"MINA", -1}},
    };
    return table;
}

// A cell of a reference token: the row, then the column with its two relative flags.
QString cellText(quint16 row, quint16 column)
{
    CellReference reference;
    reference.row = row;
    reference.col = column & 0x3FFF;
    reference.absCol = !(column & 0x4000);
    reference.absRow = !(column & 0x8000);
    return CellAddress::referenceText(reference);
}

} // namespace

namespace BiffFormula {

QString errorText(int code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    default:
        return QStringLiteral("#N/A");
    }
}

std::optional<QString> decode(const QByteArray &tokens)
{
    static const char *const binary[]
        = {"+", "-", "*", "/", "^", "&", "<", "<=", "=", ">=", ">", "<>", " ", ",", ":"};
    QStringList stack;
    const auto u16
        = [&](qsizetype at) { return qFromLittleEndian<quint16>(tokens.constData() + at); };
    qsizetype at = 0;
    const qsizetype n = tokens.size();
    const auto need = [&](qsizetype bytes) { return at + bytes <= n; };
    while (at < n) {
        const quint8 ptg = quint8(tokens[at++]);
        if (ptg >= 0x03 && ptg <= 0x11) {
            if (stack.size() < 2)
                return std::nullopt;
            const QString right = stack.takeLast();
            stack.last() += QLatin1String(binary[ptg - 0x03]) + right;
        } else if (ptg == 0x12 || ptg == 0x13) {
            if (stack.isEmpty())
                return std::nullopt;
            stack.last().prepend(ptg == 0x12 ? u'+' : u'-');
        } else if (ptg == 0x14) {
            if (stack.isEmpty())
                return std::nullopt;
            stack.last() += u'%';
        } else if (ptg == 0x15) {
            if (stack.isEmpty())
                return std::nullopt;
            stack.last() = u'(' + stack.last() + u')';
        } else if (ptg == 0x16) {
            stack.append(QString());
        } else if (ptg == 0x17) {
            if (!need(2))
                return std::nullopt;
            const int count = quint8(tokens[at]);
            const bool wide = quint8(tokens[at + 1]) & 0x01;
            at += 2;
            if (!need(qsizetype(count) * (wide ? 2 : 1)))
                return std::nullopt;
            QString text;
            for (int i = 0; i < count; ++i)
                text += wide ? QChar(u16(at + 2 * i)) : QChar(quint8(tokens[at + i]));
            at += qsizetype(count) * (wide ? 2 : 1);
            stack.append(u'"' + text.replace(u'"', QLatin1String("\"\"")) + u'"');
        } else if (ptg == 0x19) {
            if (!need(3))
                return std::nullopt;
            const quint8 kind = quint8(tokens[at]);
            const quint16 data = u16(at + 1);
            at += 3;
            if (kind & 0x04) // the jump table of CHOOSE
                at += 2 * (qsizetype(data) + 1);
            if (kind & 0x10) { // SUM of one argument
                if (stack.isEmpty())
                    return std::nullopt;
                stack.last() = QStringLiteral("SUM(") + stack.last() + u')';
            }
        } else if (ptg == 0x1C || ptg == 0x1D) {
            if (!need(1))
                return std::nullopt;
            const int value = quint8(tokens[at++]);
            stack.append(ptg == 0x1C ? errorText(value)
                                     : (value ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
        } else if (ptg == 0x1E) {
            if (!need(2))
                return std::nullopt;
            stack.append(QString::number(u16(at)));
            at += 2;
        } else if (ptg == 0x1F) {
            if (!need(8))
                return std::nullopt;
            stack.append(SheetIo::numberText(qFromLittleEndian<double>(tokens.constData() + at)));
            at += 8;
        } else if (ptg >= 0x20 && ptg < 0x80) {
            // Operand classes (reference, value, array) share one meaning.
            const quint8 base = (ptg & 0x1F) | 0x20;
            if (base == 0x24) {
                if (!need(4))
                    return std::nullopt;
                stack.append(cellText(u16(at), u16(at + 2)));
                at += 4;
            } else if (base == 0x25) {
                if (!need(8))
                    return std::nullopt;
                stack.append(cellText(u16(at), u16(at + 4)) + u':'
                             + cellText(u16(at + 2), u16(at + 6)));
                at += 8;
            } else if (base == 0x2A || base == 0x2B) {
                at += base == 0x2A ? 4 : 8;
                stack.append(QStringLiteral("#REF!"));
            } else if (base == 0x21 || base == 0x22) {
                int count = 0;
                if (base == 0x22) {
                    if (!need(1))
                        return std::nullopt;
                    count = quint8(tokens[at++]) & 0x7F;
                }
                if (!need(2))
                    return std::nullopt;
                const int index = u16(at) & 0x7FFF;
                at += 2;
                const auto function = functions().constFind(index);
                if (function == functions().cend())
                    return std::nullopt;
                if (base == 0x21)
                    count = function->arguments;
                if (count < 0 || stack.size() < count)
                    return std::nullopt;
                const QStringList arguments = stack.mid(stack.size() - count);
                stack.resize(stack.size() - count);
                stack.append(QLatin1String(function->name) + u'(' + arguments.join(u',') + u')');
            } else {
                return std::nullopt; // names, other sheets, relative shared references
            }
        } else {
            return std::nullopt; // shared and array formulas, tables
        }
    }
    if (stack.size() != 1)
        return std::nullopt;
    return stack.first();
}

} // namespace BiffFormula
