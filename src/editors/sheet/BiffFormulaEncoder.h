#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class BiffLinkTable;
class CellSource;

// Formulas (A1 text without the leading '=') as the parsed tokens of classic Excel's FORMULA
// record, in reverse Polish order with the token classes Excel gives them: constants, constant
// arrays, operators, parentheses, cell and range references with their '$' marks (whole rows
// and columns as ranges), other sheets through EXTERNSHEET entries, built-in functions by
// number, add-in and unknown functions by name, newer ones through "_xlfn." names and names the
// workbook does not define. BiffFormula::decode reads them back.
namespace BiffFormulaEncoder {

struct Encoded
{
    QByteArray tokens;
    QByteArray extra; // the constant arrays' values, after the tokens
};

// Nothing when the formula does not fit the format: bad syntax, a sheet the workbook lacks, a
// cell beyond row 65,536 or column IV, a string over 255 characters, a function called with an
// argument count Excel refuses, or more tokens than Excel reads.
std::optional<Encoded> encode(const QString &formula, const CellSource &cells, int sheet,
                              BiffLinkTable &links);

} // namespace BiffFormulaEncoder
