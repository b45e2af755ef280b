#pragma once

#include <QByteArray>

class Workbook;

// Comma-separated values: UTF-8 with or without a byte order mark, fields quoted with '"' when
// they hold a comma, a quote or a line break. Formulas go out as their results.
namespace CsvFormat {

void read(Workbook &workbook, const QByteArray &bytes);
QByteArray write(const Workbook &workbook);

} // namespace CsvFormat
