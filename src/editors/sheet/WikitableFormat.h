#pragma once

#include <QByteArray>

class Workbook;

// MediaWiki tables with pipes: "{|" opens the table, "|-" starts a row, cells follow "|" or "!"
// separated by "||" or "!!", "|}" closes it. Values only; formulas go out as their results.
namespace WikitableFormat {

void read(Workbook &workbook, const QByteArray &bytes);
QByteArray write(const Workbook &workbook);

} // namespace WikitableFormat
