#pragma once

#include "FormulaParser.h"
#include "FunctionTable.h"

// Runs a compiled formula on a value stack, without recursion.
namespace FormulaEvaluator {

// The formula's result as a cell keeps it: Empty, Number, Bool, Text or Error, or an Array whose
// first element a cell shows.
Value evaluate(const CompiledFormula &formula, CallContext &context);

} // namespace FormulaEvaluator
