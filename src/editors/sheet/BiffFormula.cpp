#include "BiffFormula.h"

#include "BiffFunctions.h"
#include "CellAddress.h"
#include "CellError.h"
#include "FormulaParser.h"
#include "SheetIo.h"

#include <QtEndian>

namespace {

// The last row and column a BIFF8 reference can name; a range from the first to these is a
// whole column or row.
constexpr int LastRow = 0xFFFF;
constexpr int LastColumn = 0xFF;

// How strongly an operator binds, to put back the parentheses a file leaves out.
enum Precedence : int {
    Union = 0, // its comma needs parentheses wherever it stands
    Comparison,
    Concatenation,
    Additive,
    Multiplicative,
    Exponent,
    PercentSign,
    Unary,
    Intersection,
    RangeColon,
    Atom
};

struct Operand
{
    QString text;
    int precedence = Atom;
};

struct BinaryOperator
{
    const char *text;
    int precedence;
};

// ptgAdd (0x03) to ptgRange (0x11).
const BinaryOperator binaryOperators[]
    = {{"+", Additive},     {"-", Additive},      {"*", Multiplicative}, {"/", Multiplicative},
       {"^", Exponent},     {"&", Concatenation}, {"<", Comparison},     {"<=", Comparison},
       {"=", Comparison},   {">=", Comparison},   {">", Comparison},     {"<>", Comparison},
       {" ", Intersection}, {",", Union},         {":", RangeColon}};

QString parenthesized(const Operand &operand, int least)
{
    return operand.precedence < least ? u'(' + operand.text + u')' : operand.text;
}

// A string of count characters after its flags byte at data[at], quoted as a formula writes
// it; at moves past it. Nothing when it runs past the end.
std::optional<QString> stringLiteral(const QByteArray &data, qsizetype &at, int count)
{
    if (at >= data.size())
        return std::nullopt;
    const bool wide = quint8(data[at]) & 0x01;
    const qsizetype bytes = qsizetype(count) * (wide ? 2 : 1);
    if (at + 1 + bytes > data.size())
        return std::nullopt;
    QString text;
    for (int i = 0; i < count; ++i)
        text += wide ? QChar(qFromLittleEndian<quint16>(data.constData() + at + 1 + 2 * i))
                     : QChar(quint8(data[at + 1 + i]));
    at += 1 + bytes;
    return u'"' + text.replace(u'"', QLatin1String("\"\"")) + u'"';
}

class Decoder
{
public:
    Decoder(const QByteArray &tokens, const BiffFormula::Context &context)
        : m_tokens(tokens), m_context(context)
    {
    }
    std::optional<QString> run();

private:
    bool need(qsizetype bytes) const { return m_at + bytes <= m_tokens.size(); }
    quint16 u16(qsizetype at) const
    {
        return qFromLittleEndian<quint16>(m_tokens.constData() + at);
    }
    bool token(quint8 ptg);
    bool operand(quint8 base);
    bool function(quint8 base);
    bool constantArray();
    QString cell(quint16 row, quint16 column, bool relativeToCell) const;
    QString area(const quint16 *fields, bool relativeToCell) const;
    std::optional<QString> sheetPrefix(quint16 entry) const;
    std::optional<QString> externalName(quint16 entry, quint16 number) const;
    std::optional<QString> definedName(quint16 number) const;

    const QByteArray &m_tokens;
    const BiffFormula::Context &m_context;
    qsizetype m_at = 0;
    qsizetype m_extraAt = 0;
    QList<Operand> m_stack;
};

// A cell of a reference token: the row, then the column with its two relative flags. In a
// shared formula, relative parts are offsets from the formula's cell.
QString Decoder::cell(quint16 row, quint16 column, bool relativeToCell) const
{
    CellReference reference;
    reference.absCol = !(column & 0x4000);
    reference.absRow = !(column & 0x8000);
    reference.row = row;
    reference.col = column & LastColumn;
    if (relativeToCell && !reference.absRow)
        reference.row = (m_context.row + qint16(row)) & LastRow;
    if (relativeToCell && !reference.absCol)
        reference.col = (m_context.col + qint8(column & 0xFF)) & LastColumn;
    return CellAddress::referenceText(reference);
}

// fields: first row, last row, first column, last column.
QString Decoder::area(const quint16 *f, bool relativeToCell) const
{
    // Every row of its columns, or every column of its rows ("A:C", "2:4").
    const auto column = [](quint16 field) {
        return (field & 0x4000 ? QString() : QStringLiteral("$"))
            + CellAddress::columnName(field & LastColumn);
    };
    const auto row = [](quint16 row, quint16 field) {
        return (field & 0x8000 ? QString() : QStringLiteral("$")) + QString::number(row + 1);
    };
    if (!relativeToCell && f[0] == 0 && f[1] == LastRow)
        return column(f[2]) + u':' + column(f[3]);
    if (!relativeToCell && (f[2] & 0x3FFF) == 0 && (f[3] & 0x3FFF) >= LastColumn)
        return row(f[0], f[2]) + u':' + row(f[1], f[3]);
    return cell(f[0], f[2], relativeToCell) + u':' + cell(f[1], f[3], relativeToCell);
}

std::optional<QString> Decoder::sheetPrefix(quint16 entry) const
{
    if (!m_context.links)
        return std::nullopt;
    const QString prefix = m_context.links->sheetPrefix(entry);
    return prefix.isNull() ? std::nullopt : std::optional(prefix);
}

std::optional<QString> Decoder::externalName(quint16 entry, quint16 number) const
{
    const BiffLinks *links = m_context.links;
    if (!links || entry >= links->entries.size())
        return std::nullopt;
    const int book = links->entries.at(entry).book;
    if (book < 0 || book >= links->books.size())
        return std::nullopt;
    if (links->books.at(book).kind == BiffLinks::Book::Internal)
        return definedName(number);
    const BiffLinks::Book &source = links->books.at(book);
    if (number < 1 || number > source.names.size())
        return std::nullopt;
    // An add-in function by its name; a name of another workbook after that workbook's name.
    const QString &name = source.names.at(number - 1);
    return source.kind == BiffLinks::Book::AddIn ? name
                                                 : FormulaParser::sheetPrefix(source.file) + name;
}

std::optional<QString> Decoder::definedName(quint16 number) const
{
    const BiffLinks *links = m_context.links;
    if (!links || number < 1 || number > links->names.size()
        || links->names.at(number - 1).isNull())
        return std::nullopt;
    return links->names.at(number - 1);
}

// {1,2;3,4}: its columns - 1, rows - 1 and values come after the tokens.
bool Decoder::constantArray()
{
    const QByteArray &extra = m_context.extra;
    const auto fits = [&](qsizetype bytes) { return m_extraAt + bytes <= extra.size(); };
    if (!fits(3))
        return false;
    const int columns = quint8(extra[m_extraAt]) + 1;
    const int rows = qFromLittleEndian<quint16>(extra.constData() + m_extraAt + 1) + 1;
    m_extraAt += 3;
    QString text = QStringLiteral("{");
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (!fits(1))
                return false;
            const quint8 type = quint8(extra[m_extraAt++]);
            if (c > 0)
                text += u',';
            if (type == 0x01 && fits(8)) {
                text += SheetIo::numberText(
                    qFromLittleEndian<double>(extra.constData() + m_extraAt));
                m_extraAt += 8;
            } else if (type == 0x02 && fits(2)) {
                const int count = qFromLittleEndian<quint16>(extra.constData() + m_extraAt);
                m_extraAt += 2;
                const auto value = stringLiteral(extra, m_extraAt, count);
                if (!value)
                    return false;
                text += *value;
            } else if ((type == 0x04 || type == 0x10) && fits(8)) {
                const int value = quint8(extra[m_extraAt]);
                text += type == 0x10 ? BiffFormula::errorText(value)
                                     : QLatin1String(value ? "TRUE" : "FALSE");
                m_extraAt += 8;
            } else {
                return false; // an empty element has no text
            }
        }
        text += r + 1 < rows ? u';' : u'}';
    }
    m_stack.append({text});
    return true;
}

bool Decoder::function(quint8 base)
{
    int count = 0;
    if (base == 0x22) {
        if (!need(1))
            return false;
        count = quint8(m_tokens[m_at++]) & 0x7F;
    }
    if (!need(2))
        return false;
    const int index = u16(m_at) & 0x7FFF;
    m_at += 2;
    QString name;
    if (index == 0xFF) {
        // A function called by name: the name is the first operand.
        if (base != 0x22 || count < 1 || m_stack.size() < count)
            return false;
        name = m_stack.at(m_stack.size() - count).text;
        m_stack.removeAt(m_stack.size() - count);
        --count;
    } else {
        const BiffFunction *builtIn = BiffFunctions::byIndex(index);
        if (!builtIn)
            return false;
        name = QLatin1String(builtIn->name);
        if (base == 0x21)
            count = builtIn->minArgs;
    }
    if (m_stack.size() < count)
        return false;
    QStringList arguments;
    for (qsizetype i = m_stack.size() - count; i < m_stack.size(); ++i)
        arguments.append(parenthesized(m_stack.at(i), Comparison));
    m_stack.resize(m_stack.size() - count);
    m_stack.append({name + u'(' + arguments.join(u',') + u')'});
    return true;
}

// Operand tokens and functions; the token's class (reference, value, array) does not change
// the text.
bool Decoder::operand(quint8 base)
{
    const auto fields = [&](int count, quint16 *out, qsizetype from = 0) {
        for (int i = 0; i < count; ++i)
            out[i] = u16(m_at + from + 2 * i);
    };
    quint16 f[5];
    switch (base) {
    case 0x20: // ptgArray
        m_at += 7;
        return need(0) && constantArray();
    case 0x21: // ptgFunc
    case 0x22: // ptgFuncVar
        return function(base);
    case 0x23: // ptgName
    case 0x39: { // ptgNameX
        const int size = base == 0x23 ? 4 : 6;
        if (!need(size))
            return false;
        const auto name
            = base == 0x23 ? definedName(u16(m_at)) : externalName(u16(m_at), u16(m_at + 2));
        m_at += size;
        if (name)
            m_stack.append({*name});
        return name.has_value();
    }
    case 0x24: // ptgRef
    case 0x2C: // ptgRefN
        if (!need(4))
            return false;
        fields(2, f);
        m_at += 4;
        m_stack.append({cell(f[0], f[1], base == 0x2C)});
        return true;
    case 0x25: // ptgArea
    case 0x2D: // ptgAreaN
        if (!need(8))
            return false;
        fields(4, f);
        m_at += 8;
        m_stack.append({area(f, base == 0x2D)});
        return true;
    case 0x26: // ptgMemArea: its rectangles come after the tokens
    case 0x27: // ptgMemErr
    case 0x28: // ptgMemNoMem
        if (!need(6))
            return false;
        m_at += 6;
        if (base == 0x26) {
            if (m_extraAt + 2 > m_context.extra.size())
                return false;
            m_extraAt += 2
                + 8
                    * qsizetype(
                        qFromLittleEndian<quint16>(m_context.extra.constData() + m_extraAt));
        }
        return true;
    case 0x29: // ptgMemFunc, ptgMemAreaN, ptgMemNoMemN: only mark the tokens that follow
    case 0x2E:
    case 0x2F:
        m_at += 2;
        return need(0);
    case 0x2A: // ptgRefErr
    case 0x2B: // ptgAreaErr
        m_at += base == 0x2A ? 4 : 8;
        m_stack.append({QStringLiteral("#REF!")});
        return need(0);
    case 0x3A: // ptgRef3d
    case 0x3B: // ptgArea3d
    case 0x3C: // ptgRefErr3d
    case 0x3D: { // ptgAreaErr3d
        const int size = base == 0x3A || base == 0x3C ? 6 : 10;
        if (!need(size))
            return false;
        const auto prefix = sheetPrefix(u16(m_at));
        fields(size / 2 - 1, f, 2);
        m_at += size;
        if (base >= 0x3C) {
            m_stack.append({prefix.value_or(QString()) + QStringLiteral("#REF!")});
            return true;
        }
        if (!prefix)
            return false;
        m_stack.append({*prefix + (base == 0x3A ? cell(f[0], f[1], false) : area(f, false))});
        return true;
    }
    default:
        return false;
    }
}

bool Decoder::token(quint8 ptg)
{
    if (ptg >= 0x03 && ptg <= 0x11) {
        const BinaryOperator &op = binaryOperators[ptg - 0x03];
        if (m_stack.size() < 2)
            return false;
        const Operand right = m_stack.takeLast();
        Operand &left = m_stack.last();
        // Operators of one strength group from the left: "1-(2-3)" keeps its parentheses.
        left.text = parenthesized(left, op.precedence) + QLatin1String(op.text)
            + parenthesized(right, op.precedence + 1);
        left.precedence = op.precedence;
        return true;
    }
    switch (ptg) {
    case 0x12: // ptgUplus
    case 0x13: // ptgUminus
    case 0x14: // ptgPercent
    case 0x15: { // ptgParen
        if (m_stack.isEmpty())
            return false;
        Operand &top = m_stack.last();
        if (ptg == 0x15)
            top = {u'(' + top.text + u')'};
        else if (ptg == 0x14)
            top = {parenthesized(top, PercentSign) + u'%', PercentSign};
        else
            top = {(ptg == 0x12 ? u'+' : u'-') + parenthesized(top, Unary), Unary};
        return true;
    }
    case 0x16: // ptgMissArg
        m_stack.append({QString()});
        return true;
    case 0x17: { // ptgStr
        if (!need(1))
            return false;
        const int count = quint8(m_tokens[m_at++]);
        const auto text = stringLiteral(m_tokens, m_at, count);
        if (text)
            m_stack.append({*text});
        return text.has_value();
    }
    case 0x19: { // ptgAttr
        if (!need(3))
            return false;
        const quint8 kind = quint8(m_tokens[m_at]);
        const quint16 data = u16(m_at + 1);
        m_at += 3;
        if (kind & 0x04) // the jump table of CHOOSE
            m_at += 2 * (qsizetype(data) + 1);
        if (kind & 0x10) { // SUM of one argument
            if (m_stack.isEmpty())
                return false;
            m_stack.last() = {QStringLiteral("SUM(") + m_stack.last().text + u')'};
        }
        return need(0);
    }
    case 0x1C: // ptgErr
    case 0x1D: { // ptgBool
        if (!need(1))
            return false;
        const int value = quint8(m_tokens[m_at++]);
        m_stack.append({ptg == 0x1C ? BiffFormula::errorText(value)
                                    : QLatin1String(value ? "TRUE" : "FALSE")});
        return true;
    }
    case 0x1E: // ptgInt
        if (!need(2))
            return false;
        m_stack.append({QString::number(u16(m_at))});
        m_at += 2;
        return true;
    case 0x1F: { // ptgNum
        if (!need(8))
            return false;
        const double value = qFromLittleEndian<double>(m_tokens.constData() + m_at);
        m_stack.append({SheetIo::numberText(value), value < 0 ? int(Unary) : int(Atom)});
        m_at += 8;
        return true;
    }
    default:
        // Operand classes (reference, value, array) share one meaning. Shared and array
        // formulas (ptgExp) and tables are the reader's to follow.
        return ptg >= 0x20 && ptg < 0x80 && operand((ptg & 0x1F) | 0x20);
    }
}

std::optional<QString> Decoder::run()
{
    while (m_at < m_tokens.size())
        if (!token(quint8(m_tokens[m_at++])))
            return std::nullopt;
    if (m_stack.size() != 1)
        return std::nullopt;
    return parenthesized(m_stack.first(), Comparison);
}

} // namespace

QString BiffLinks::sheetPrefix(int entry) const
{
    if (entry < 0 || entry >= entries.size())
        return QString();
    const Entry &e = entries.at(entry);
    if (e.book < 0 || e.book >= books.size())
        return QString();
    const Book &book = books.at(e.book);
    const QStringList &names = book.kind == Book::Internal ? sheets : book.sheets;
    if (book.kind == Book::AddIn || e.firstSheet < 0 || e.firstSheet >= names.size()
        || e.lastSheet < e.firstSheet || e.lastSheet >= names.size())
        return QString();
    QString sheet = names.at(e.firstSheet);
    if (e.lastSheet != e.firstSheet)
        sheet += u':' + names.at(e.lastSheet);
    if (book.kind == Book::External)
        sheet = u'[' + book.file + u']' + sheet;
    return FormulaParser::sheetPrefix(sheet);
}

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

int errorCode(int cellErrorCode)
{
    static const int codes[] = {0x00, 0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A};
    return codes[cellErrorCode > 0 && cellErrorCode < 8 ? cellErrorCode : int(CellError::Value)];
}

std::optional<QString> decode(const QByteArray &tokens, const Context &context)
{
    return Decoder(tokens, context).run();
}

} // namespace BiffFormula
