#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Formulas of the classic Excel format: the parsed tokens (in reverse Polish order) of a
// FORMULA record turned back into text. Covers operators, constants, cell and range references
// on the same sheet and the common functions; anything else (names, other sheets, shared and
// array formulas) gives nothing, and the cell keeps only its result.
namespace BiffFormula {

std::optional<QString> decode(const QByteArray &tokens);
// The text of an error code ("#DIV/0!" for 7).
QString errorText(int code);

} // namespace BiffFormula
