#pragma once

#include <QByteArray>
#include <QString>

class Workbook;

// Reads OpenDocument spreadsheets (.ods): every table's values, formulas with their stored
// results, fonts (named through the font-face declarations), alignments, backgrounds, borders,
// column widths and row heights.
namespace OdsReader {

void read(Workbook &workbook, const QByteArray &bytes, const QString &fileName);

} // namespace OdsReader
