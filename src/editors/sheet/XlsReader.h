#pragma once

#include <QByteArray>
#include <QString>

class Workbook;

// Reads Excel 97-2003 workbooks (.xls, BIFF8 in a compound file): every worksheet's values and
// formula results, the formulas BiffFormula can decode (a shared formula in each of its cells,
// an array formula in its first cell, the others keeping their values), fonts, alignments,
// fills, borders, the file's palette, column widths and row heights. Older BIFF versions and
// encrypted files are refused with a message.
namespace XlsReader {

// Returns how many formulas gave no text (damaged tokens, data tables, unknown functions):
// those cells keep only their values.
int read(Workbook &workbook, const QByteArray &bytes, const QString &fileName);
// True when bytes begin like a compound file.
bool looksLikeCompoundFile(const QByteArray &bytes);

} // namespace XlsReader
