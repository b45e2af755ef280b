#include "BiffFormulaEncoder.h"

#include "BiffBytes.h"
#include "BiffFormula.h"
#include "BiffFunctions.h"
#include "BiffLinkTable.h"
#include "FormulaParser.h"
#include "FunctionTable.h"

#include <cmath>
#include <vector>

namespace {

using Kind = FormulaToken::Kind;
using Op = FormulaToken::Op;

constexpr int LastRow = 0xFFFF;
constexpr int LastColumn = 0xFF;
// Excel reads at most this many bytes of tokens in a cell formula.
constexpr qsizetype MaxTokenBytes = 1800;
constexpr int FunctionByName = 0xFF;

// Token classes: what an operand gives its parent.
enum Class : quint8 { Reference = 0x20, Value = 0x40, Array = 0x60 };

Class classOf(char letter)
{
    return letter == 'R' ? Reference : letter == 'A' ? Array : Value;
}

struct Failed
{
};

// The formula as a tree, built from the parser's reverse Polish tokens, so that each operand
// learns the class its parent expects before it is written.
struct Node
{
    const FormulaToken *token;
    std::vector<Node> children;
};

int operandCount(const FormulaToken &token)
{
    switch (token.kind) {
    case Kind::Operator:
        return token.op == Op::Negate || token.op == Op::Plus || token.op == Op::Percent
                || token.op == Op::Paren
            ? 1
            : 2;
    case Kind::Function:
        return token.argc;
    default:
        return 0;
    }
}

Node treeOf(const std::vector<FormulaToken> &tokens)
{
    std::vector<Node> stack;
    for (const FormulaToken &token : tokens) {
        const auto count = size_t(operandCount(token));
        if (stack.size() < count)
            throw Failed();
        Node node {&token, {}};
        node.children.assign(std::make_move_iterator(stack.end() - qsizetype(count)),
                             std::make_move_iterator(stack.end()));
        stack.resize(stack.size() - count);
        stack.push_back(std::move(node));
    }
    if (stack.size() != 1)
        throw Failed();
    return std::move(stack.front());
}

quint8 binaryCode(Op op)
{
    switch (op) {
    case Op::Add:
        return 0x03;
    case Op::Subtract:
        return 0x04;
    case Op::Multiply:
        return 0x05;
    case Op::Divide:
        return 0x06;
    case Op::Power:
        return 0x07;
    case Op::Concat:
        return 0x08;
    case Op::Less:
        return 0x09;
    case Op::LessEqual:
        return 0x0A;
    case Op::Equal:
        return 0x0B;
    case Op::GreaterEqual:
        return 0x0C;
    case Op::Greater:
        return 0x0D;
    case Op::NotEqual:
        return 0x0E;
    case Op::Range:
        return 0x11;
    case Op::Negate:
        return 0x13;
    case Op::Plus:
        return 0x12;
    case Op::Percent:
        return 0x14;
    case Op::Paren:
        return 0x15;
    }
    throw Failed();
}

class Encoder
{
public:
    Encoder(const CellSource &cells, BiffLinkTable &links) : m_cells(cells), m_links(links) { }

    BiffFormulaEncoder::Encoded run(const CompiledFormula &compiled)
    {
        if (compiled.tokens.empty())
            throw Failed();
        const Node root = treeOf(compiled.tokens);
        write(root, Value, false);
        if (m_volatile) // marks a formula Excel calculates on every change
            m_tokens = BiffBytes().u8(0x19).u8(0x01).u16(0).data() + m_tokens;
        if (m_tokens.size() > MaxTokenBytes)
            throw Failed();
        return {m_tokens, m_extra.data()};
    }

private:
    void write(const Node &node, Class expected, bool arrayContext);
    void constant(const ::Value &value, Class expected);
    void constantArray(const Matrix &matrix);
    void reference(const FormulaToken &token, Class expected);
    void function(const Node &node, Class expected, bool arrayContext);
    void put(const QByteArray &bytes) { m_tokens += bytes; }

    const CellSource &m_cells;
    BiffLinkTable &m_links;
    QByteArray m_tokens;
    BiffBytes m_extra;
    bool m_volatile = false;
};

void Encoder::write(const Node &node, Class expected, bool arrayContext)
{
    const FormulaToken &token = *node.token;
    // Inside an argument that takes arrays, values become arrays.
    const Class valueClass = arrayContext ? Array : Value;
    switch (token.kind) {
    case Kind::Constant:
        return constant(token.value, expected);
    case Kind::Reference:
        return reference(token, expected == Value ? valueClass : expected);
    case Kind::Function:
        return function(node, expected, arrayContext);
    case Kind::Operator:
        break;
    }
    if (token.op == Op::Paren) {
        write(node.children.front(), expected, arrayContext);
    } else {
        for (const Node &child : node.children)
            write(child, token.op == Op::Range ? Reference : valueClass, arrayContext);
    }
    put(BiffBytes().u8(binaryCode(token.op)).data());
}

void Encoder::constant(const ::Value &value, Class expected)
{
    BiffBytes out;
    switch (value.type) {
    case ::Value::Type::Number:
        if (value.number >= 0 && value.number <= 0xFFFF && std::floor(value.number) == value.number
            && !std::signbit(value.number))
            out.u8(0x1E).u16(int(value.number));
        else
            out.u8(0x1F).f64(value.number);
        break;
    case ::Value::Type::Text:
        if (value.text.size() > 255)
            throw Failed();
        out.u8(0x17).shortString(value.text);
        break;
    case ::Value::Type::Bool:
        out.u8(0x1D).u8(value.number != 0);
        break;
    case ::Value::Type::Error:
        if (value.text.isEmpty())
            out.u8(0x1C).u8(BiffFormula::errorCode(value.errorCode()));
        else if (value.text.size() <= 255) // a name the workbook does not define: ptgName
            out.u8(0x03 | expected).u16(m_links.undefinedName(value.text)).u16(0);
        else
            throw Failed();
        break;
    case ::Value::Type::Missing:
        out.u8(0x16);
        break;
    case ::Value::Type::Array:
        out.u8(expected == Value ? Value : Array).u32(0).u16(0).u8(0); // ptgArray
        constantArray(*value.array);
        break;
    default:
        throw Failed();
    }
    put(out.data());
}

// The values of {1,2;3,4}, which follow the tokens: columns - 1, rows - 1, then each value.
void Encoder::constantArray(const Matrix &matrix)
{
    if (matrix.columns < 1 || matrix.columns > 256 || matrix.rows < 1 || matrix.rows > 65536)
        throw Failed();
    m_extra.u8(matrix.columns - 1).u16(matrix.rows - 1);
    for (const ::Value &item : matrix.values) {
        switch (item.type) {
        case ::Value::Type::Number:
            m_extra.u8(0x01).f64(item.number);
            break;
        case ::Value::Type::Text:
            if (item.text.size() > 255)
                throw Failed();
            m_extra.u8(0x02).string(item.text);
            break;
        case ::Value::Type::Bool:
        case ::Value::Type::Error:
            m_extra.u8(item.type == ::Value::Type::Bool ? 0x04 : 0x10)
                .u8(item.type == ::Value::Type::Bool ? int(item.number)
                                                     : BiffFormula::errorCode(item.errorCode()))
                .u16(0)
                .u32(0)
                .u8(0);
            break;
        default:
            throw Failed();
        }
    }
}

void Encoder::reference(const FormulaToken &token, Class expected)
{
    const CellRange &range = token.value.ref;
    const quint8 flags = token.refFlags;
    const bool wholeColumns = flags & FormulaToken::WholeColumns;
    const bool wholeRows = flags & FormulaToken::WholeRows;
    const int bottom = wholeColumns ? LastRow : range.bottom;
    const int right = wholeRows ? LastColumn : range.right;
    if (bottom > LastRow || right > LastColumn)
        throw Failed(); // beyond what the format can name
    const auto column = [](int col, bool absRow, bool absCol) {
        return col | (absRow ? 0 : 0x8000) | (absCol ? 0 : 0x4000);
    };
    const bool area = (flags & FormulaToken::IsRange) || !range.isCell();
    BiffBytes out;
    const bool otherSheet = flags & FormulaToken::SheetNamed;
    // ptgRef, ptgArea, ptgRef3d, ptgArea3d in the class wanted.
    out.u8((otherSheet ? (area ? 0x1B : 0x1A) : (area ? 0x05 : 0x04)) | expected);
    if (otherSheet)
        out.u16(m_links.sheetEntry(range.sheet));
    if (area)
        out.u16(range.top)
            .u16(bottom)
            .u16(column(range.left, flags & FormulaToken::AbsTop, flags & FormulaToken::AbsLeft))
            .u16(column(right, flags & FormulaToken::AbsBottom, flags & FormulaToken::AbsRight));
    else
        out.u16(range.top).u16(
            column(range.left, flags & FormulaToken::AbsTop, flags & FormulaToken::AbsLeft));
    put(out.data());
}

void Encoder::function(const Node &node, Class expected, bool arrayContext)
{
    const FormulaToken &token = *node.token;
    const QString name = token.function >= 0
        ? QString::fromLatin1(FunctionTable::at(token.function).name)
        : token.value.text;
    // A function the engine does not know either is called as an add-in, as Gnumeric does.
    const BiffFunction unknown {BiffFunction::AddIn, nullptr, 0, 127, 'V', "R+"};
    const BiffFunction *info = BiffFunctions::byName(name);
    if (!info && token.function < 0 && name.size() <= 255)
        info = &unknown;
    if (!info)
        throw Failed();
    // A function called by name takes any count of arguments in the file: a call as another
    // program wrote it (Gnumeric leaves out the arguments of some newer functions) goes back
    // as it came.
    const int argc = token.argc;
    if ((info->isBuiltIn() && (argc < info->minArgs || argc > info->maxArgs)) || argc > 127)
        throw Failed();
    if (token.function >= 0 && FunctionTable::at(token.function).isVolatile)
        m_volatile = true;
    // Functions without a number of their own: their name comes first, as an add-in function
    // or a hidden name.
    if (info->index == BiffFunction::AddIn)
        put(BiffBytes()
                .u8(0x39)
                .u16(m_links.addInEntry())
                .u16(m_links.addInName(name))
                .u16(0)
                .data());
    else if (info->index == BiffFunction::Newer)
        put(BiffBytes().u8(0x23).u16(m_links.newerFunctionName(name)).u16(0).data());
    for (int i = 0; i < argc; ++i) {
        const Class wanted = classOf(info->argumentClass(i));
        write(node.children.at(size_t(i)), wanted == Value && arrayContext ? Array : wanted,
              arrayContext || wanted == Array);
    }
    const Class own = info->returns == 'R' && expected == Reference ? Reference
        : arrayContext || expected == Array                         ? Array
                                                                    : Value;
    BiffBytes out;
    if (!info->isBuiltIn())
        out.u8(0x02 | own).u8(argc + 1).u16(FunctionByName);
    else if (info->isFixed())
        out.u8(0x01 | own).u16(info->index);
    else
        out.u8(0x02 | own).u8(argc).u16(info->index);
    put(out.data());
}

} // namespace

namespace BiffFormulaEncoder {

std::optional<Encoded> encode(const QString &formula, const CellSource &cells, int sheet,
                              BiffLinkTable &links)
{
    try {
        return Encoder(cells, links).run(FormulaParser::parseSyntax(formula, cells, sheet));
    } catch (const Failed &) {
        return std::nullopt;
    }
}

} // namespace BiffFormulaEncoder
