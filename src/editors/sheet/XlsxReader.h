#pragma once

#include <QByteArray>
#include <QString>

class Workbook;

// Reads Office Open XML workbooks (.xlsx): every worksheet's values, formulas with their stored
// results, fonts, alignments, fills, borders, column widths and row heights. Our own reader:
// liborcus loses inline strings, absolute part names, "off" flags, start/end borders and theme
// colours.
namespace XlsxReader {

void read(Workbook &workbook, const QByteArray &bytes, const QString &fileName);

} // namespace XlsxReader
