#pragma once

#include <QByteArray>

class Workbook;

// A note's sheet as the notebook keeps it: the workbook written as an xlsx file by our own
// writer. The form keeps values, formulas with their results, fonts, alignments, backgrounds,
// borders, column widths and row heights, and its cells are deflated, so a sheet costs little.
namespace SheetRecord {

// True when the workbook holds anything a note must keep: a cell with a value, a formula or a
// format, a row or column size, or a second sheet.
bool holdsSomething(const Workbook &workbook);
// The record's bytes; empty when the workbook holds nothing.
QByteArray encode(const Workbook &workbook);
// Reads a record into a fresh workbook. Throws AppError when the bytes are no workbook.
void decode(Workbook &workbook, const QByteArray &record);

} // namespace SheetRecord
