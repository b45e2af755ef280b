#include "DateTime.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(qint64 y, int m, int d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(qint64 z, int &year, int &month, int &day)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

const qint64 epoch = daysFromCivil(1899, 12, 30);

// The month of its English name or three-letter abbreviation; 0 for any other word.
int monthOfName(QStringView name)
{
    static const char *names[] = {"january", "february", "march",     "april",
                                  "may",     "june",     "july",      "august",
                                  "september", "october", "november", "december"};
    for (int i = 0; i < 12; ++i) {
        const QLatin1String full(names[i]);
        if (name.compare(full, Qt::CaseInsensitive) == 0
            || name.compare(full.left(3), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

std::optional<double> parseTime(const QString &text)
{
    static const QRegularExpression time(
        QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}(?:\\.\\d+)?))?\\s*([AaPp][Mm])?$"));
    const auto m = time.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    const double second = m.captured(3).isEmpty() ? 0 : m.captured(3).toDouble();
    if (!m.captured(4).isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (m.captured(4).toUpper() == QLatin1String("PM") ? 12 : 0);
    }
    if (minute > 59 || second >= 60)
        return std::nullopt;
    return (hour * 3600 + minute * 60 + second) / 86400.0;
}

std::optional<double> parseDate(const QString &text)
{
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression us(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2,4})$"));
    static const QRegularExpression named(
        QStringLiteral("^(\\d{1,2})[- ]([A-Za-z]{3,9})[- ](\\d{2,4})$"));
    // Without a year: "1-Feb", "Feb-01" in this year; "Feb-45", "Feb-2001" a month of a year.
    static const QRegularExpression dayMonth(QStringLiteral("^(\\d{1,2})[- ]([A-Za-z]{3,9})$"));
    static const QRegularExpression monthNumber(
        QStringLiteral("^([A-Za-z]{3,9})[- ](\\d{1,4})$"));
    int y = 0, m = 0, d = 0;
    const int thisYear = QDate::currentDate().year();
    if (const auto match = iso.match(text); match.hasMatch()) {
        y = match.captured(1).toInt();
        m = match.captured(2).toInt();
        d = match.captured(3).toInt();
    } else if (const auto match = us.match(text); match.hasMatch()) {
        m = match.captured(1).toInt();
        d = match.captured(2).toInt();
        y = match.captured(3).toInt();
    } else if (const auto match = named.match(text); match.hasMatch()) {
        d = match.captured(1).toInt();
        m = monthOfName(match.captured(2));
        y = match.captured(3).toInt();
    } else if (const auto match = dayMonth.match(text); match.hasMatch()) {
        d = match.captured(1).toInt();
        m = monthOfName(match.captured(2));
        y = thisYear;
    } else if (const auto match = monthNumber.match(text); match.hasMatch()) {
        m = monthOfName(match.captured(1));
        const int n = match.captured(2).toInt();
        const bool isDay = match.captured(2).size() <= 2 && m > 0 && n >= 1
            && n <= DateTime::daysInMonth(thisYear, m);
        d = isDay ? n : 1;
        y = isDay ? thisYear : n;
    } else {
        return std::nullopt;
    }
    if (y < 100)
        y += y < 30 ? 2000 : 1900;
    if (m < 1 || m > 12 || d < 1 || d > DateTime::daysInMonth(y, m) || y < 1900 || y > 9999)
        return std::nullopt;
    return DateTime::serial(y, m, d);
}

} // namespace

namespace DateTime {

double serial(int year, int month, int day)
{
    qint64 y = year + (month - 1 >= 0 ? (month - 1) / 12 : (month - 12) / 12);
    int m = int((month - 1) % 12);
    if (m < 0)
        m += 12;
    // Before 1900-03-01 spreadsheets count one day less, for the 29th of February 1900 they
    // believe in. The day is added after that, so DATE(1900,2,29) gives that day, serial 60.
    const qint64 first = daysFromCivil(y, m + 1, 1) - epoch;
    return double((first < 61 ? first - 1 : first) + day - 1);
}

Date date(double serial)
{
    qint64 days = qint64(std::floor(serial));
    Date result;
    if (days == 60)
        return {1900, 2, 29};
    // Serial 0 reads as the day before the first, 1900-01-00.
    if (days == 0)
        return {1900, 1, 0};
    if (days < 60)
        ++days;
    civilFromDays(days + epoch, result.year, result.month, result.day);
    return result;
}

int weekday(double serial)
{
    // Serial 1 counts as a Sunday, and the days before March 1900 follow on from it.
    const qint64 days = qint64(std::floor(serial));
    return int(((days - 1) % 7 + 7) % 7);
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return days[(month - 1 + 12) % 12];
}

std::optional<double> parse(const QString &text)
{
    const QString t = text.simplified();
    if (const auto time = parseTime(t))
        return time;
    if (const auto date = parseDate(t))
        return date;
    const qsizetype space = t.indexOf(u' ');
    if (space > 0) {
        const auto date = parseDate(t.left(space));
        const auto time = parseTime(t.mid(space + 1));
        if (date && time)
            return *date + *time;
    }
    return std::nullopt;
}

} // namespace DateTime
