#pragma once

#include <QDate>
#include <QString>

// The texts a task row holds and how they are turned into values and back. Dates are written
// day/month/year with a four-digit year and "/" whatever the machine's locale, so a date written
// is always read back as the same date; reading is tolerant of "." and "-" and two-digit years.
namespace TaskValues {

QString formatDate(const QDate &date);
// Throws AppError when the text is no day/month/year date.
QDate readDate(const QString &text);
// The timer text of a row: empty reads as 0; anything but a whole number throws AppError.
int readSeconds(const QString &text);
// Seconds as hours:minutes:seconds, each at least two digits; hours are not limited.
QString FormatTaskTime(qint64 seconds);

} // namespace TaskValues
