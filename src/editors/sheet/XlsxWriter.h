#pragma once

#include <QByteArray>

class Workbook;

// Writes Office Open XML workbooks (.xlsx) with libxlsxwriter: every worksheet, values,
// formulas with their results, fonts, alignments, backgrounds, borders, column widths and row
// heights.
namespace XlsxWriter {

QByteArray write(const Workbook &workbook);

} // namespace XlsxWriter
