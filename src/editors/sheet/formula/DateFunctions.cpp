#include "DateTime.h"
#include "FunctionSupport.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <set>

using namespace FunctionSupport;

namespace {

// The serial number argument i, floored to a whole day; negative serials fail with #NUM!.
double day(ArgReader &r, size_t i)
{
    const double x = r.number(i);
    if (!r.failed() && x < 0)
        r.fail(CellError::Num);
    return std::floor(x);
}

Value dateFunction(CallContext &c, Args a)
{
    ArgReader r(c, a);
    double y = r.integer(0);
    const double m = r.integer(1), d = r.integer(2);
    if (r.failed())
        return r.error();
    if (y >= 0 && y < 1900)
        y += 1900;
    if (y < 0 || y > 9999 || std::abs(m) > 120000 || std::abs(d) > 1e7)
        return Value::error(CellError::Num);
    const double serial = DateTime::serial(int(y), int(m), int(d));
    return serial < 0 ? Value::error(CellError::Num) : Value::num(serial);
}

Value timeFunction(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double h = r.integer(0), m = r.integer(1), s = r.integer(2);
    if (r.failed())
        return r.error();
    const double seconds = h * 3600 + m * 60 + s;
    if (seconds < 0)
        return Value::error(CellError::Num);
    return Value::num(std::fmod(seconds, 86400) / 86400);
}

Value today(CallContext &, Args)
{
    const QDate d = QDate::currentDate();
    return Value::num(DateTime::serial(d.year(), d.month(), d.day()));
}

Value now(CallContext &, Args)
{
    const QDateTime t = QDateTime::currentDateTime();
    const QDate d = t.date();
    return Value::num(DateTime::serial(d.year(), d.month(), d.day())
                      + t.time().msecsSinceStartOfDay() / 86400000.0);
}

template<int part /* 0 year, 1 month, 2 day */> Value datePart(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double serial = day(r, 0);
    if (r.failed())
        return r.error();
    const DateTime::Date d = DateTime::date(serial);
    return Value::num(part == 0 ? d.year : part == 1 ? d.month : d.day);
}

template<int part /* 0 hour, 1 minute, 2 second */> Value timePart(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double x = r.number(0);
    if (r.failed())
        return r.error();
    if (x < 0)
        return Value::error(CellError::Num);
    const qint64 seconds = std::llround((x - std::floor(x)) * 86400) % 86400;
    return Value::num(double(part == 0       ? seconds / 3600
                                 : part == 1 ? seconds / 60 % 60
                                             : seconds % 60));
}

Value weekday(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double serial = day(r, 0);
    const int type = int(r.integer(1, 1));
    if (r.failed())
        return r.error();
    const int sunday0 = DateTime::weekday(serial); // 0 Sunday
    const int monday0 = (sunday0 + 6) % 7; // 0 Monday
    switch (type) {
    case 1:
    case 17:
        return Value::num(sunday0 + 1);
    case 2:
    case 11:
        return Value::num(monday0 + 1);
    case 3:
        return Value::num(monday0);
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
        return Value::num((monday0 - (type - 11) + 7) % 7 + 1);
    default:
        return Value::error(CellError::Num);
    }
}

double isoWeek(double serial)
{
    // The week of the Thursday of this week.
    const int monday0 = (DateTime::weekday(serial) + 6) % 7;
    const double thursday = serial - monday0 + 3;
    const int year = DateTime::date(thursday).year;
    return std::floor((thursday - DateTime::serial(year, 1, 1)) / 7) + 1;
}

Value weeknum(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double serial = day(r, 0);
    const int type = int(r.integer(1, 1));
    if (r.failed())
        return r.error();
    if (type == 21)
        return Value::num(isoWeek(serial));
    int firstDay; // 0 Sunday … 6 Saturday
    if (type == 1 || type == 17)
        firstDay = 0;
    else if (type == 2 || type == 11)
        firstDay = 1;
    else if (type >= 12 && type <= 16)
        firstDay = type - 10;
    else
        return Value::error(CellError::Num);
    const double jan1 = DateTime::serial(DateTime::date(serial).year, 1, 1);
    const int offset = (DateTime::weekday(jan1) - firstDay + 7) % 7;
    return Value::num(std::floor((serial - jan1 + offset) / 7) + 1);
}

Value isoweeknum(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double serial = day(r, 0);
    return r.failed() ? r.error() : Value::num(isoWeek(serial));
}

template<bool endOfMonth> Value edate(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double serial = day(r, 0);
    const double months = r.integer(1);
    if (r.failed())
        return r.error();
    const DateTime::Date d = DateTime::date(serial);
    const int total = d.year * 12 + d.month - 1 + int(months);
    const int y = total / 12, m = total % 12 + 1;
    if (y < 1900 || y > 9999)
        return Value::error(CellError::Num);
    const int last = DateTime::daysInMonth(y, m);
    return Value::num(DateTime::serial(y, m, endOfMonth ? last : std::min(d.day, last)));
}

Value datedif(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double start = day(r, 0), end = day(r, 1);
    const QString unit = r.text(2).toUpper();
    if (r.failed())
        return r.error();
    if (start > end)
        return Value::error(CellError::Num);
    const DateTime::Date s = DateTime::date(start), e = DateTime::date(end);
    int months = (e.year - s.year) * 12 + e.month - s.month;
    if (e.day < s.day)
        --months;
    if (unit == QLatin1String("D"))
        return Value::num(end - start);
    if (unit == QLatin1String("M"))
        return Value::num(months);
    if (unit == QLatin1String("Y"))
        return Value::num(std::floor(months / 12));
    if (unit == QLatin1String("YM"))
        return Value::num(months % 12);
    if (unit == QLatin1String("MD")) {
        if (e.day >= s.day)
            return Value::num(e.day - s.day);
        const int pm = e.month == 1 ? 12 : e.month - 1;
        const int py = e.month == 1 ? e.year - 1 : e.year;
        return Value::num(DateTime::daysInMonth(py, pm) - s.day + e.day);
    }
    if (unit == QLatin1String("YD")) {
        double anniversary = DateTime::serial(e.year, s.month, s.day);
        if (anniversary > end)
            anniversary = DateTime::serial(e.year - 1, s.month, s.day);
        return Value::num(end - anniversary);
    }
    return Value::error(CellError::Num);
}

template<bool time> Value dateTimeValue(CallContext &c, Args a)
{
    const Value v = Coerce::scalar(c, a[0]);
    if (v.isError())
        return v;
    if (v.type != Value::Type::Text)
        return Value::error(CellError::Value);
    const auto parsed = DateTime::parse(v.text);
    if (!parsed)
        return Value::error(CellError::Value);
    return Value::num(time ? *parsed - std::floor(*parsed) : std::floor(*parsed));
}

Value holidays(CallContext &c, Args a, size_t i, std::set<double> &out)
{
    if (i >= a.size() || a[i].type == Value::Type::Missing)
        return Value();
    Value error;
    forEachValue(c, a[i], [&](const Value &v) {
        if (v.isError())
            error = v;
        else if (v.type == Value::Type::Number)
            out.insert(std::floor(v.number));
    });
    return error;
}

bool isWorkday(double serial, const std::set<double> &off)
{
    const int w = DateTime::weekday(serial);
    return w != 0 && w != 6 && !off.count(serial);
}

Value networkdays(CallContext &c, Args a)
{
    ArgReader r(c, a);
    double start = day(r, 0), end = day(r, 1);
    if (r.failed())
        return r.error();
    std::set<double> off;
    if (Value e = holidays(c, a, 2, off); e.isError())
        return e;
    const double sign = start <= end ? 1 : -1;
    if (start > end)
        std::swap(start, end);
    if (end - start > 4e6)
        return Value::error(CellError::Num);
    double n = 0;
    for (double d = start; d <= end; ++d)
        n += isWorkday(d, off);
    return Value::num(sign * n);
}

Value workday(CallContext &c, Args a)
{
    ArgReader r(c, a);
    double d = day(r, 0);
    const double days = r.integer(1);
    if (r.failed())
        return r.error();
    if (std::abs(days) > 1e6)
        return Value::error(CellError::Num);
    std::set<double> off;
    if (Value e = holidays(c, a, 2, off); e.isError())
        return e;
    const double step = days < 0 ? -1 : 1;
    for (double left = std::abs(days); left > 0;) {
        d += step;
        if (isWorkday(d, off))
            --left;
    }
    return d < 0 ? Value::error(CellError::Num) : Value::num(d);
}

Value days(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double end = std::floor(r.number(0)), start = std::floor(r.number(1));
    return r.failed() ? r.error() : Value::num(end - start);
}

// Days between two dates counting 30-day months and 360-day years: the US (NASD) rule, or the
// European one. YEARFRAC's US rule also counts a period from one end of February to another as
// whole months; DAYS360's does not.
double thirty360(double start, double end, bool european, bool februaryEnds = false)
{
    const DateTime::Date s = DateTime::date(start), e = DateTime::date(end);
    int sd = s.day, ed = e.day;
    if (european) {
        sd = std::min(sd, 30);
        ed = std::min(ed, 30);
    } else {
        const auto lastOfFebruary = [](const DateTime::Date &d) {
            return d.month == 2 && d.day == DateTime::daysInMonth(d.year, 2);
        };
        if (februaryEnds && lastOfFebruary(s) && lastOfFebruary(e))
            ed = 30;
        if (sd == 31 || lastOfFebruary(s))
            sd = 30;
        if (ed == 31 && sd >= 30)
            ed = 30;
    }
    return (e.year - s.year) * 360 + (e.month - s.month) * 30 + ed - sd;
}

Value days360(CallContext &c, Args a)
{
    ArgReader r(c, a);
    const double start = day(r, 0), end = day(r, 1);
    const bool european = r.flag(2);
    if (r.failed())
        return r.error();
    return Value::num(thirty360(start, end, european));
}

bool isLeapYear(int year)
{
    return DateTime::daysInMonth(year, 2) == 29;
}

// Actual/actual as Excel reckons it: a period of up to a year is divided by the length of the
// year it lies in (366 when it takes in a 29th of February), a longer one by the average
// length of the calendar years it touches.
double actualYears(double start, double end)
{
    const DateTime::Date s = DateTime::date(start), e = DateTime::date(end);
    const bool withinAYear = e.year == s.year
        || (e.year == s.year + 1 && (e.month < s.month || (e.month == s.month && e.day <= s.day)));
    if (withinAYear) {
        bool leap = false;
        if (s.year == e.year)
            leap = isLeapYear(s.year);
        else
            leap = (isLeapYear(s.year) && start <= DateTime::serial(s.year, 2, 29))
                || (isLeapYear(e.year) && end >= DateTime::serial(e.year, 2, 29));
        return (end - start) / (leap ? 366 : 365);
    }
    double days = 0;
    for (int year = s.year; year <= e.year; ++year)
        days += isLeapYear(year) ? 366 : 365;
    return (end - start) / (days / (e.year - s.year + 1));
}

Value yearfrac(CallContext &c, Args a)
{
    ArgReader r(c, a);
    double start = day(r, 0), end = day(r, 1);
    const double basis = r.integer(2, 0);
    if (r.failed())
        return r.error();
    if (basis < 0 || basis > 4)
        return Value::error(CellError::Num);
    if (start > end)
        std::swap(start, end);
    switch (int(basis)) {
    case 0:
        return Value::num(thirty360(start, end, false, true) / 360);
    case 1:
        return Value::num(actualYears(start, end));
    case 2:
        return Value::num((end - start) / 360);
    case 3:
        return Value::num((end - start) / 365);
    default:
        return Value::num(thirty360(start, end, true) / 360);
    }
}

const FunctionInfo functions[] = {
    {"DATE", 3, 3, dateFunction},
    {"TIME", 3, 3, timeFunction},
    {"TODAY", 0, 0, today, true},
    {"NOW", 0, 0, now, true},
    {"YEAR", 1, 1, datePart<0>},
    {"MONTH", 1, 1, datePart<1>},
    {"DAY", 1, 1, datePart<2>},
    {"HOUR", 1, 1, timePart<0>},
    {"MINUTE", 1, 1, timePart<1>},
    {"SECOND", 1, 1, timePart<2>},
    {"WEEKDAY", 1, 2, weekday},
    {"WEEKNUM", 1, 2, weeknum},
    {"ISOWEEKNUM", 1, 1, isoweeknum},
    {"EDATE", 2, 2, edate<false>},
    {"EOMONTH", 2, 2, edate<true>},
    {"DATEDIF", 3, 3, datedif},
    {"DATEVALUE", 1, 1, dateTimeValue<false>},
    {"TIMEVALUE", 1, 1, dateTimeValue<true>},
    {"NETWORKDAYS", 2, 3, networkdays},
    {"WORKDAY", 2, 3, workday},
    {"DAYS", 2, 2, days},
    {"DAYS360", 2, 3, days360},
    {"YEARFRAC", 2, 3, yearfrac},
};

} // namespace

std::span<const FunctionInfo> FunctionTable::dateFunctions()
{
    return functions;
}
