#pragma once

#include "FormulaValue.h"

#include <span>

class CellSource;

// What a function sees of the formula being evaluated.
struct CallContext
{
    const CellSource &cells;
    int sheet = 0, row = 0, col = 0; // the formula's cell
};

using FunctionImpl = Value (*)(CallContext &, std::span<const Value>);

struct FunctionInfo
{
    const char *name;
    int minArgs;
    int maxArgs; // -1: any number
    FunctionImpl impl;
    bool isVolatile = false;
    bool forceArray = false; // operators in its arguments work element by element
};

namespace FunctionTable {

// The index of a function by name (either case, "_xlfn." prefix ignored); -1 when unknown.
int find(QStringView name);
const FunctionInfo &at(int index);

// The tables of each group of functions, joined by find().
std::span<const FunctionInfo> mathFunctions();
std::span<const FunctionInfo> statisticsFunctions();
std::span<const FunctionInfo> logicFunctions();
std::span<const FunctionInfo> textFunctions();
std::span<const FunctionInfo> dateFunctions();
std::span<const FunctionInfo> lookupFunctions();
std::span<const FunctionInfo> financialFunctions();
std::span<const FunctionInfo> trigonometryFunctions();
std::span<const FunctionInfo> numeralFunctions();
std::span<const FunctionInfo> databaseFunctions();
std::span<const FunctionInfo> subtotalFunctions();
std::span<const FunctionInfo> matrixFunctions();
std::span<const FunctionInfo> infoFunctions();

} // namespace FunctionTable
