#pragma once

#include <QByteArray>

class Workbook;

// MediaWiki tables with pipes: "{|" opens the table, "|-" starts a row, cells follow "|" or "!"
// separated by "||" or "!!", "|}" closes it. Values, and bold and italic ('''bold''', ''italic'')
// of whole cells; formulas go out as their results. Character references (&amp; &#8364;) are
// read, and written for '&', '<' and '>'.
namespace WikitableFormat {

void read(Workbook &workbook, const QByteArray &bytes);
QByteArray write(const Workbook &workbook);

} // namespace WikitableFormat
