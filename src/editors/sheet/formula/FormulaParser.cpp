#include "FormulaParser.h"

#include "CellSource.h"
#include "FunctionTable.h"

#include <optional>

namespace {

using Kind = FormulaToken::Kind;
using Op = FormulaToken::Op;

// Binding strength of the binary operators; unary minus and % bind tighter than all of them.
int precedence(Op op)
{
    switch (op) {
    case Op::Range:
        return 8;
    case Op::Negate:
    case Op::Plus:
        return 7;
    case Op::Percent:
        return 6;
    case Op::Power:
        return 5;
    case Op::Multiply:
    case Op::Divide:
        return 4;
    case Op::Add:
    case Op::Subtract:
        return 3;
    case Op::Concat:
        return 2;
    default:
        return 1; // comparisons
    }
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$' || c == u'\\';
}

// "$AB" or "AB": a column; -1 otherwise.
int columnOf(QStringView text)
{
    if (text.startsWith(u'$'))
        text = text.mid(1);
    if (text.isEmpty() || text.size() > 3)
        return -1;
    int index = 0;
    for (QChar c : text) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return -1;
        index = index * 26 + (u - u'A' + 1);
    }
    return index <= FormulaParser::MaxColumns ? index - 1 : -1;
}

// "$12" or "12": a 0-based row; -1 otherwise.
int rowOf(QStringView text)
{
    if (text.startsWith(u'$'))
        text = text.mid(1);
    if (text.isEmpty() || text.size() > 7)
        return -1;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return -1;
    const int row = text.toInt();
    return row >= 1 && row <= FormulaParser::MaxRows ? row - 1 : -1;
}

// "B$3": row and column of one cell; false otherwise.
bool cellOf(QStringView text, int &row, int &col)
{
    qsizetype i = text.startsWith(u'$') ? 1 : 0;
    while (i < text.size() && text[i].isLetter())
        ++i;
    col = columnOf(text.left(i));
    row = rowOf(text.mid(i));
    return col >= 0 && row >= 0;
}

// One side of a reference: a cell, a whole column or a whole row, with its '$' marks.
struct Part
{
    enum { Cell, Column, Row } kind;
    int row = 0, col = 0;
    bool absRow = false, absCol = false;
};

std::optional<Part> partOf(QStringView text)
{
    Part part {Part::Cell};
    const bool dollar = text.startsWith(u'$');
    if (cellOf(text, part.row, part.col)) {
        part.absCol = dollar;
        part.absRow = text.indexOf(u'$', 1) > 0;
        return part;
    }
    if ((part.col = columnOf(text)) >= 0)
        return Part {Part::Column, 0, part.col, false, dollar};
    if ((part.row = rowOf(text)) >= 0)
        return Part {Part::Row, part.row, 0, dollar, false};
    return std::nullopt;
}

// The range of "A1", "A1:B2", "A:C" or "2:4" (without a sheet), and its FormulaToken::RefFlag
// bits when flags is given.
std::optional<CellRange> rangeOf(QStringView text, int sheet, quint8 *flags = nullptr)
{
    const qsizetype colon = text.indexOf(u':');
    const auto first = partOf(colon < 0 ? text : text.left(colon));
    if (!first)
        return std::nullopt;
    CellRange range {sheet, first->row, first->col, first->row, first->col};
    if (flags)
        *flags = (first->absRow ? FormulaToken::AbsTop | FormulaToken::AbsBottom : 0)
            | (first->absCol ? FormulaToken::AbsLeft | FormulaToken::AbsRight : 0);
    if (colon < 0)
        return first->kind == Part::Cell ? std::optional(range) : std::nullopt;
    const auto second = partOf(text.mid(colon + 1));
    if (!second || second->kind != first->kind)
        return std::nullopt;
    range.top = std::min(first->row, second->row);
    range.bottom = std::max(first->row, second->row);
    range.left = std::min(first->col, second->col);
    range.right = std::max(first->col, second->col);
    if (flags) {
        // The marks go with the corner they end up on.
        const bool rowsSwapped = second->row < first->row;
        const bool colsSwapped = second->col < first->col;
        const Part &top = rowsSwapped ? *second : *first, &bottom = rowsSwapped ? *first : *second;
        const Part &left = colsSwapped ? *second : *first, &right = colsSwapped ? *first : *second;
        *flags = FormulaToken::IsRange | (top.absRow ? FormulaToken::AbsTop : 0)
            | (bottom.absRow ? FormulaToken::AbsBottom : 0)
            | (left.absCol ? FormulaToken::AbsLeft : 0)
            | (right.absCol ? FormulaToken::AbsRight : 0);
    }
    if (first->kind == Part::Column) {
        range.top = 0;
        range.bottom = FormulaParser::MaxRows - 1;
        if (flags)
            *flags |= FormulaToken::WholeColumns;
    } else if (first->kind == Part::Row) {
        range.left = 0;
        range.right = FormulaParser::MaxColumns - 1;
        if (flags)
            *flags |= FormulaToken::WholeRows;
    }
    return range;
}

class Compiler
{
public:
    Compiler(const QString &text, const CellSource &cells, int sheet, bool syntax)
        : m_text(text), m_cells(cells), m_sheet(sheet), m_syntax(syntax)
    {
    }

    CompiledFormula run()
    {
        try {
            parse();
        } catch (CellError::Code code) {
            m_result.tokens.clear();
            m_result.error = Value::error(code);
            m_result.unsupported = true;
        }
        return std::move(m_result);
    }

private:
    struct Pending
    {
        enum { Operator, Paren, Call } kind;
        Op op = Op::Add;
        int function = -1;
        int argc = 0;
        QString name; // of an unknown function
    };

    [[noreturn]] static void fail() { throw CellError::Name; }

    QChar peek(qsizetype offset = 0) const
    {
        return m_pos + offset < m_text.size() ? m_text[m_pos + offset] : QChar();
    }

    void operand(FormulaToken token)
    {
        if (!m_expectOperand)
            fail();
        m_result.tokens.push_back(std::move(token));
        m_expectOperand = false;
    }

    void constant(const Value &value)
    {
        FormulaToken token;
        token.value = value;
        operand(token);
    }

    void reference(const CellRange &range, quint8 flags)
    {
        FormulaToken token;
        token.kind = Kind::Reference;
        token.refFlags = m_syntax ? flags : 0;
        token.value = Value::reference(range);
        m_result.references.push_back(range);
        operand(token);
    }

    void emitOperator(const Pending &pending)
    {
        FormulaToken token;
        token.kind = Kind::Operator;
        token.op = pending.op;
        token.arrayMode = m_forceArray > 0;
        m_result.tokens.push_back(token);
    }

    void binary(Op op)
    {
        if (m_expectOperand)
            fail();
        const bool rightAssociative = false;
        while (!m_stack.empty() && m_stack.back().kind == Pending::Operator) {
            const int top = precedence(m_stack.back().op);
            if (top > precedence(op) || (top == precedence(op) && !rightAssociative)) {
                emitOperator(m_stack.back());
                m_stack.pop_back();
            } else {
                break;
            }
        }
        m_stack.push_back({Pending::Operator, op});
        m_expectOperand = true;
    }

    void open(Pending pending)
    {
        if (!m_expectOperand || ++m_depth > FormulaParser::MaxDepth)
            fail();
        if (forcesArray(pending))
            ++m_forceArray;
        m_stack.push_back(std::move(pending));
    }

    static bool forcesArray(const Pending &pending)
    {
        return pending.kind == Pending::Call && pending.function >= 0
            && FunctionTable::at(pending.function).forceArray;
    }

    void pop()
    {
        if (forcesArray(m_stack.back()))
            --m_forceArray;
        m_stack.pop_back();
        --m_depth;
    }

    // Pops operators down to the innermost parenthesis or call. An operator still waiting for
    // its operand ("SUM(A1*)", "(-)") makes the formula malformed.
    Pending &unwind()
    {
        if (m_expectOperand && !m_stack.empty() && m_stack.back().kind == Pending::Operator)
            fail();
        while (!m_stack.empty() && m_stack.back().kind == Pending::Operator) {
            emitOperator(m_stack.back());
            m_stack.pop_back();
        }
        if (m_stack.empty())
            fail();
        return m_stack.back();
    }

    void separator()
    {
        Pending &call = unwind();
        if (call.kind != Pending::Call)
            fail();
        if (m_expectOperand)
            constant(Value::missing());
        ++call.argc;
        m_expectOperand = true;
    }

    void close()
    {
        Pending &inner = unwind();
        if (inner.kind == Pending::Paren) {
            if (m_expectOperand)
                fail();
            if (m_syntax)
                emitOperator({Pending::Operator, Op::Paren});
        } else {
            if (m_expectOperand && inner.argc > 0)
                constant(Value::missing());
            if (!m_expectOperand)
                ++inner.argc;
            finishCall(inner);
        }
        pop();
        m_expectOperand = false;
    }

    void finishCall(const Pending &call)
    {
        FormulaToken token;
        token.kind = Kind::Function;
        token.argc = call.argc;
        if (call.function < 0) {
            token.value = Value::error(CellError::Name);
            m_result.unsupported = true;
        } else {
            const FunctionInfo &info = FunctionTable::at(call.function);
            token.function = call.function;
            if (call.argc < info.minArgs || (info.maxArgs >= 0 && call.argc > info.maxArgs)) {
                token.value = Value::error(CellError::Value);
                m_result.unsupported = true;
            }
            m_result.isVolatile |= info.isVolatile;
        }
        if (m_syntax)
            token.value.text = call.name;
        m_result.tokens.push_back(token);
    }

    void readNumber()
    {
        qsizetype end = m_pos;
        while (end < m_text.size() && (m_text[end].isDigit() || m_text[end] == u'.'))
            ++end;
        if (end < m_text.size() && (m_text[end] == u'e' || m_text[end] == u'E')) {
            qsizetype exp = end + 1;
            if (exp < m_text.size() && (m_text[exp] == u'+' || m_text[exp] == u'-'))
                ++exp;
            if (exp < m_text.size() && m_text[exp].isDigit()) {
                end = exp;
                while (end < m_text.size() && m_text[end].isDigit())
                    ++end;
            }
        }
        // "3:5", a range of whole rows.
        if (end < m_text.size() && m_text[end] == u':') {
            qsizetype last = end + 1;
            while (last < m_text.size() && (m_text[last].isDigit() || m_text[last] == u'$'))
                ++last;
            quint8 flags = 0;
            if (const auto range
                = rangeOf(QStringView(m_text).mid(m_pos, last - m_pos), m_sheet, &flags)) {
                m_pos = last;
                reference(*range, flags);
                return;
            }
        }
        bool ok = false;
        const double number = QStringView(m_text).mid(m_pos, end - m_pos).toDouble(&ok);
        if (!ok)
            fail();
        m_pos = end;
        constant(Value::num(number));
    }

    QString readQuoted(QChar quote)
    {
        QString text;
        for (++m_pos; m_pos < m_text.size(); ++m_pos) {
            if (m_text[m_pos] == quote) {
                if (peek(1) != quote) {
                    ++m_pos;
                    return text;
                }
                ++m_pos;
            }
            text += m_text[m_pos];
        }
        fail();
    }

    void readError()
    {
        for (int code = CellError::Null; code <= CellError::NA; ++code) {
            const QString name = CellError {CellError::Code(code)}.text();
            if (QStringView(m_text).mid(m_pos, name.size()).compare(name, Qt::CaseInsensitive)
                == 0) {
                m_pos += name.size();
                constant(Value::error(CellError::Code(code)));
                return;
            }
        }
        fail();
    }

    // {1,2;3,4}
    void readArray()
    {
        auto matrix = std::make_shared<Matrix>();
        std::vector<Value> row;
        ++m_pos;
        for (;;) {
            while (peek() == u' ')
                ++m_pos;
            bool negative = false;
            if (peek() == u'-') {
                negative = true;
                ++m_pos;
            }
            Value item;
            if (peek() == u'"') {
                item = Value::str(readQuoted(u'"'));
            } else if (peek().isDigit() || peek() == u'.') {
                qsizetype end = m_pos;
                while (end < m_text.size()
                       && (m_text[end].isDigit() || m_text[end] == u'.' || m_text[end] == u'E'
                           || m_text[end] == u'e'
                           || ((m_text[end] == u'+' || m_text[end] == u'-') && end > m_pos
                               && m_text[end - 1].toUpper() == u'E')))
                    ++end;
                bool ok = false;
                item = Value::num(QStringView(m_text).mid(m_pos, end - m_pos).toDouble(&ok));
                if (!ok)
                    fail();
                m_pos = end;
            } else if (QStringView(m_text).mid(m_pos, 4).compare(u"TRUE", Qt::CaseInsensitive)
                       == 0) {
                item = Value::boolean(true);
                m_pos += 4;
            } else if (QStringView(m_text).mid(m_pos, 5).compare(u"FALSE", Qt::CaseInsensitive)
                       == 0) {
                item = Value::boolean(false);
                m_pos += 5;
            } else {
                fail();
            }
            if (negative) {
                if (item.type != Value::Type::Number)
                    fail();
                item.number = -item.number;
            }
            row.push_back(item);
            while (peek() == u' ')
                ++m_pos;
            const QChar c = peek();
            ++m_pos;
            if (c == u',')
                continue;
            if (c != u';' && c != u'}')
                fail();
            if (matrix->columns == 0)
                matrix->columns = int(row.size());
            else if (matrix->columns != int(row.size()))
                fail();
            matrix->values.insert(matrix->values.end(), row.begin(), row.end());
            ++matrix->rows;
            row.clear();
            if (c == u'}')
                break;
        }
        constant(Value::matrix(matrix));
    }

    // After "Sheet!" or "'My sheet'!": the reference on that sheet.
    void readSheetReference(const QString &sheetName)
    {
        qsizetype end = m_pos;
        while (end < m_text.size() && (isNameChar(m_text[end]) || m_text[end] == u':'))
            ++end;
        const int sheet = m_cells.sheetIndex(sheetName);
        quint8 flags = 0;
        const auto range = rangeOf(QStringView(m_text).mid(m_pos, end - m_pos), sheet, &flags);
        if (!range) {
            // "Sheet1!#REF!" as written after a deletion.
            if (peek() == u'#') {
                readError();
                return;
            }
            fail();
        }
        m_pos = end;
        if (sheet < 0 && m_syntax)
            throw CellError::Ref;
        if (sheet < 0) {
            constant(Value::error(CellError::Ref));
            m_result.unsupported = true;
        } else
            reference(*range, flags | FormulaToken::SheetNamed);
    }

    void readName()
    {
        qsizetype end = m_pos;
        while (end < m_text.size() && isNameChar(m_text[end]))
            ++end;
        const QString name = m_text.mid(m_pos, end - m_pos);
        if (end < m_text.size() && m_text[end] == u'!') {
            m_pos = end + 1;
            readSheetReference(name);
            return;
        }
        qsizetype after = end;
        while (after < m_text.size() && m_text[after] == u' ')
            ++after;
        if (after < m_text.size() && m_text[after] == u'(') {
            m_pos = after + 1;
            open({Pending::Call, Op::Add, FunctionTable::find(name), 0, name});
            m_expectOperand = true;
            // "f()" has no arguments at all.
            qsizetype next = m_pos;
            while (next < m_text.size() && m_text[next] == u' ')
                ++next;
            if (next < m_text.size() && m_text[next] == u')') {
                m_pos = next + 1;
                finishCall(m_stack.back());
                pop();
                m_expectOperand = false;
            }
            return;
        }
        // "A1:B2", "A:C"
        qsizetype rangeEnd = end;
        if (rangeEnd < m_text.size() && m_text[rangeEnd] == u':') {
            qsizetype last = rangeEnd + 1;
            while (last < m_text.size() && isNameChar(m_text[last]))
                ++last;
            quint8 flags = 0;
            if (const auto range
                = rangeOf(QStringView(m_text).mid(m_pos, last - m_pos), m_sheet, &flags)) {
                m_pos = last;
                reference(*range, flags);
                return;
            }
        }
        quint8 flags = 0;
        if (const auto range = rangeOf(name, m_sheet, &flags)) {
            m_pos = end;
            reference(*range, flags);
            return;
        }
        m_pos = end;
        if (name.compare(u"TRUE", Qt::CaseInsensitive) == 0)
            constant(Value::boolean(true));
        else if (name.compare(u"FALSE", Qt::CaseInsensitive) == 0)
            constant(Value::boolean(false));
        else
            unknownName(name);
    }

    // A name the workbook does not define.
    void unknownName(const QString &name)
    {
        Value value = Value::error(CellError::Name);
        if (m_syntax)
            value.text = name;
        constant(value);
        m_result.unsupported = true;
    }

    void parse()
    {
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos];
            if (c == u' ' || c == u'\n' || c == u'\r' || c == u'\t') {
                ++m_pos;
            } else if (c.isDigit() || (c == u'.' && peek(1).isDigit())) {
                readNumber();
            } else if (c == u'"') {
                constant(Value::str(readQuoted(u'"')));
            } else if (c == u'\'') {
                const QString sheet = readQuoted(u'\'');
                if (peek() != u'!')
                    fail();
                ++m_pos;
                readSheetReference(sheet);
            } else if (c == u'#') {
                readError();
            } else if (c == u'{') {
                readArray();
            } else if (c.isLetter() || c == u'_' || c == u'$' || c == u'\\') {
                readName();
            } else {
                readSymbol(c);
            }
        }
        if (m_expectOperand)
            fail();
        while (!m_stack.empty()) {
            if (m_stack.back().kind != Pending::Operator)
                fail();
            emitOperator(m_stack.back());
            m_stack.pop_back();
        }
    }

    void readSymbol(QChar c)
    {
        ++m_pos;
        switch (c.unicode()) {
        case u'+':
            if (!m_expectOperand)
                binary(Op::Add);
            else if (m_syntax)
                m_stack.push_back({Pending::Operator, Op::Plus});
            return; // a unary plus changes nothing
        case u'-':
            if (m_expectOperand) {
                if (++m_unary > FormulaParser::MaxDepth)
                    fail();
                m_stack.push_back({Pending::Operator, Op::Negate});
            } else {
                binary(Op::Subtract);
            }
            return;
        case u'*':
            return binary(Op::Multiply);
        case u'/':
            return binary(Op::Divide);
        case u'^':
            return binary(Op::Power);
        case u'&':
            return binary(Op::Concat);
        case u':':
            return binary(Op::Range);
        case u'%':
            if (m_expectOperand)
                fail();
            emitOperator({Pending::Operator, Op::Percent});
            return;
        case u'=':
            return binary(Op::Equal);
        case u'<':
            if (peek() == u'=') {
                ++m_pos;
                return binary(Op::LessEqual);
            }
            if (peek() == u'>') {
                ++m_pos;
                return binary(Op::NotEqual);
            }
            return binary(Op::Less);
        case u'>':
            if (peek() == u'=') {
                ++m_pos;
                return binary(Op::GreaterEqual);
            }
            return binary(Op::Greater);
        case u'(':
            open({Pending::Paren});
            m_expectOperand = true;
            return;
        case u')':
            return close();
        case u',':
        case u';':
            return separator();
        default:
            fail();
        }
    }

    const QString &m_text;
    const CellSource &m_cells;
    int m_sheet;
    bool m_syntax;
    qsizetype m_pos = 0;
    bool m_expectOperand = true;
    int m_depth = 0;
    int m_unary = 0;
    int m_forceArray = 0;
    std::vector<Pending> m_stack;
    CompiledFormula m_result;
};

} // namespace

namespace FormulaParser {

CompiledFormula compile(const QString &formula, const CellSource &cells, int sheet)
{
    return Compiler(formula, cells, sheet, false).run();
}

CompiledFormula parseSyntax(const QString &formula, const CellSource &cells, int sheet)
{
    return Compiler(formula, cells, sheet, true).run();
}

QString sheetPrefix(const QString &name)
{
    const bool plain = !name.isEmpty() && !name[0].isDigit()
        && std::all_of(name.begin(), name.end(),
                       [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
    return (plain ? name : u'\'' + QString(name).replace(u'\'', QStringLiteral("''")) + u'\'')
        + u'!';
}

bool parseReference(const QString &text, const CellSource &cells, int sheet, CellRange &range)
{
    QString body = text.trimmed();
    const qsizetype bang = body.lastIndexOf(u'!');
    if (bang >= 0) {
        QString name = body.left(bang);
        if (name.size() >= 2 && name.startsWith(u'\'') && name.endsWith(u'\''))
            name = name.mid(1, name.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        sheet = cells.sheetIndex(name);
        if (sheet < 0)
            return false;
        body = body.mid(bang + 1);
    }
    const auto parsed = rangeOf(body, sheet);
    if (parsed)
        range = *parsed;
    return parsed.has_value();
}

} // namespace FormulaParser
