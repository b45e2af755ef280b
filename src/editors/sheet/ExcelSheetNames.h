#pragma once

#include <QStringList>

class Workbook;

// Sheet names as Excel accepts them: 1 to 31 characters, none of []:*?/\, no apostrophe first
// or last, no two alike in either case. Other programs are freer (an ods that links another
// file names its hidden link sheet "'file:///…'#$Sheet1"), so names are mended rather than
// refused, and a workbook can always be written.
namespace ExcelSheetNames {

constexpr int MaxLength = 31;

// The name of each worksheet in order: its own where Excel takes it, a mended one otherwise.
QStringList of(const Workbook &workbook);
// The formula of a cell of the workbook with its references to renamed sheets following the
// names of names (as of() gives them).
QString renamedFormula(const QString &formula, const Workbook &workbook, const QStringList &names);

} // namespace ExcelSheetNames
