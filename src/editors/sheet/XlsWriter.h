#pragma once

#include <QByteArray>

class Workbook;

// Writes Excel 97-2003 workbooks (.xls, BIFF8 in a compound file written with libgsf): every
// worksheet's values, the results of its formulas (the formulas themselves are not encoded),
// fonts, alignments, backgrounds, borders, the palette, column widths and row heights.
namespace XlsWriter {

// Throws AppError naming the first cell beyond the format's 65,536 rows and 256 columns.
QByteArray write(const Workbook &workbook);
// A compound file holding the given BIFF8 records as its "Workbook" stream.
QByteArray compoundFile(const QByteArray &workbookStream);

} // namespace XlsWriter
