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
        Percent
    };
    Kind kind = Kind::Constant;
    Op op = Op::Add;
    int function = -1; // index into the function table
    int argc = 0;
    bool arrayMode = false; // an operator inside a function that takes whole arrays
    Value value; // Constant; Reference holds its range in value.ref
};

// A formula turned into tokens, with the cells it reads.
struct CompiledFormula
{
    std::vector<FormulaToken> tokens;
    std::vector<CellRange> references;
    bool isVolatile = false; // reads cells not named in its text, or the clock or chance
    Value error; // set when the formula cannot be evaluated at all (#NAME? for bad syntax)
};

namespace FormulaParser {

// Deeper nesting of parentheses and calls is refused rather than followed.
constexpr int MaxDepth = 255;
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

// Compiles an A1-style formula without its leading '=' for the cell (sheet, row, col).
CompiledFormula compile(const QString &formula, const CellSource &cells, int sheet);

// Reads a reference such as "B3", "Sheet2!A1:C4", "'My sheet'!A:A" or "3:5"; false when text
// is not exactly one reference.
bool parseReference(const QString &text, const CellSource &cells, int sheet, CellRange &range);

} // namespace FormulaParser
