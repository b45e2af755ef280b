#pragma once

#include <QString>
#include <QVariant>

// Number formats as the Excel file formats (xlsx and xls) keep them: a format id per cell
// format, the file's own codes for ids from 164 on, and the built-in ids every reader knows
// without the file naming them.
namespace ExcelNumberFormats {

// The code of a built-in id; empty (General) for ids without one.
QString builtIn(int id);
// The code a cell gets for a code found in a file: "General" becomes the empty code.
QString cellCode(const QString &code);

// Days between the first days of the 1900 and the 1904 date systems.
constexpr double Date1904Offset = 1462;
// A value read from a file in the 1904 date system as the 1900 system holds it: numbers shown
// as dates move by the days between the systems; times of day and other numbers stay.
QVariant from1904(const QVariant &value, const QString &code);

} // namespace ExcelNumberFormats
