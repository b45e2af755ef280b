#pragma once

#include "FormulaValue.h"

#include <vector>

class CellSource;

// One step of a compiled formula, in reverse Polish order.
struct FormulaToken
{
    enum class Kind : quint8 { Constant, Reference, Operator, Function };
    enum class Op : quint8 {
        Add,
        Subtract,
        Multiply,
        Divide,
        Power,
        Concat,
        Equal,
        NotEqual,
        Less,
        LessEqual,
        Greater,
        GreaterEqual,
        Range,
        Negate,
        Percent,
        // Kept only by FormulaParser::parseSyntax:
        Plus, // a unary plus
        Paren // parentheses around the operand before
    };
    // What FormulaParser::parseSyntax keeps of a reference's text.
    enum RefFlag : quint8 {
        AbsTop = 0x01, // '$' before the first row
        AbsLeft = 0x02, // '$' before the first column
        AbsBottom = 0x04,
        AbsRight = 0x08,
        WholeColumns = 0x10, // "A:C"
        WholeRows = 0x20, // "2:4"
        SheetNamed = 0x40, // written with its sheet ("Data!A1")
        IsRange = 0x80 // written with a colon, even where both corners are one cell
    };
    Kind kind = Kind::Constant;
    Op op = Op::Add;
    int function = -1; // index into the function table
    int argc = 0;
    bool arrayMode = false; // an operator inside a function that takes whole arrays
    quint8 refFlags = 0; // RefFlag bits of a Reference, from parseSyntax only
    // Constant; Reference holds its range in value.ref. With parseSyntax, a Function's text is
    // its name as written and a #NAME? constant's text the unknown name.
    Value value;
};

// A formula turned into tokens, with the cells it reads.
struct CompiledFormula
{
    std::vector<FormulaToken> tokens;
    std::vector<CellRange> references;
    bool isVolatile = false; // reads cells not named in its text, or the clock or chance
    Value error; // set when the formula cannot be evaluated at all (#NAME? for bad syntax)
    // Written in a way this engine does not calculate, though another program may: a syntax
    // it does not read, a function or name it does not know, a call with a number of arguments
    // it does not take, a sheet the workbook lacks (another workbook's). The formula keeps the
    // result the file gave it.
    bool unsupported = false;
};

namespace FormulaParser {

// Deeper nesting of parentheses and calls is refused rather than followed.
constexpr int MaxDepth = 255;
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

// Compiles an A1-style formula without its leading '=' for the cell (sheet, row, col).
CompiledFormula compile(const QString &formula, const CellSource &cells, int sheet);

// Parses a formula for writing it in another form (a file format's tokens): the tokens keep
// parentheses, unary plus, '$' marks, whole rows and columns and the names of functions and
// names, and cannot be evaluated. A reference to a sheet the workbook lacks gives error #REF!
// without tokens.
CompiledFormula parseSyntax(const QString &formula, const CellSource &cells, int sheet);

// A sheet's name as a formula writes it before '!': quoted ('My sheet') unless it is a plain word.
QString sheetPrefix(const QString &name);

// Reads a reference such as "B3", "Sheet2!A1:C4", "'My sheet'!A:A" or "3:5"; false when text
// is not exactly one reference.
bool parseReference(const QString &text, const CellSource &cells, int sheet, CellRange &range);

} // namespace FormulaParser
