#pragma once

#include <QString>
#include <QStringList>

// Spreadsheet number format codes such as "0.00", "#,##0", "0%", "0.00E+00",
// "yyyy-mm-dd hh:mm", "[$€-407] #,##0.00" or "0;(0);-", applied to a number.
namespace NumberFormat {

// The number as the code shows it; "General" (or an empty code) gives up to 15 significant
// digits.
QString format(double number, const QString &code);
// What a text cell shows under the code: its text section ("@" replaced), or the text itself.
QString formatText(const QString &text, const QString &code);
// The sections of a code (positive; negative; zero; text), split at ';' outside quotes and
// brackets.
QStringList sections(const QString &code);
// True when the code shows dates or times.
bool isDateTime(const QString &code);

} // namespace NumberFormat
