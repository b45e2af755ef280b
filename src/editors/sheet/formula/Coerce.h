#pragma once

#include "FormulaValue.h"
#include "FunctionTable.h"

#include <optional>

// The conversions between value types that spreadsheet formulas make implicitly.
namespace Coerce {

// One value from a reference (the cell, or the cell of a range in the formula's row or column),
// an array (its first element) or a missing argument (empty).
Value scalar(const CallContext &context, const Value &value);

// The number of a scalar; nullopt with error set when it has none (non-numeric text, errors).
std::optional<double> number(const Value &value, Value &error);
// The text of a scalar; an error scalar gives nullopt.
std::optional<QString> text(const Value &value, Value &error);
std::optional<bool> boolean(const Value &value, Value &error);

// A number as the General format writes it: up to 15 significant digits.
QString numberText(double number);
// Numbers in text as a formula reads them: "12", " -1.5e3 ", "50%", "2024-01-31", "10:30".
std::optional<double> parseNumber(const QString &text);

// Orders two scalars as the comparison operators do: numbers < text < booleans, text without
// regard to case; empty counts as 0, "" or FALSE. Errors are not compared.
int compare(const Value &a, const Value &b);

// Any value as a matrix: a range's cells, an array, or one value. limit bounds the size.
std::shared_ptr<const Matrix> matrix(const CallContext &context, const Value &value);

// A finite result, or #NUM!.
Value checked(double number);

} // namespace Coerce
