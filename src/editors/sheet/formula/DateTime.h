#pragma once

#include <QString>

#include <optional>

// Dates and times as serial numbers: days since 1899-12-30 with the time as the fraction, where
// 1900-01-01 is 1 and the non-existent 1900-02-29 is 60, as spreadsheets count them.
namespace DateTime {

// The serial of a date; months and days outside their range roll over as DATE does.
double serial(int year, int month, int day);
struct Date
{
    int year = 1900, month = 1, day = 1;
};
// The date of a serial's whole part (serial 60 gives 1900-02-29).
Date date(double serial);
// 0 Sunday … 6 Saturday.
int weekday(double serial);
int daysInMonth(int year, int month);

// Dates and times in text: "2024-01-31", "1/31/2024", "31-Jan-2024", "10:30", "10:30:15 PM" and
// a date followed by a time; nullopt for anything else.
std::optional<double> parse(const QString &text);

} // namespace DateTime
