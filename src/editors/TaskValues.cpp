#include "TaskValues.h"

#include "AppError.h"

#include <QRegularExpression>

namespace TaskValues {

QString formatDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

namespace {

// A two-digit year is taken in the hundred years around today: 50 years back to 49 ahead.
int fullYear(int year, int digits)
{
    if (digits > 2)
        return year;
    const int current = QDate::currentDate().year();
    int full = current - current % 100 + year;
    if (full > current + 49)
        full -= 100;
    else if (full < current - 50)
        full += 100;
    return full;
}

} // namespace

QDate readDate(const QString &text)
{
    static const QRegularExpression pattern(
            QStringLiteral(R"(^\s*(\d{1,2})([/.\-])(\d{1,2})\2(\d{1,4})\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (match.hasMatch()) {
        const QString yearText = match.captured(4);
        const QDate date(fullYear(yearText.toInt(), int(yearText.size())), match.captured(3).toInt(),
                         match.captured(1).toInt());
        if (date.isValid())
            return date;
    }
    throw AppError(QStringLiteral("'%1' is not a valid date").arg(text));
}

int readSeconds(const QString &text)
{
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int seconds = text.trimmed().toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return seconds;
}

QString FormatTaskTime(qint64 seconds)
{
    qint64 minutes = seconds / 60;
    qint64 hours = 0;
    if (minutes >= 60) {
        hours = seconds / 3600;
        minutes %= 60;
    }
    const auto twoDigits = [](qint64 n) {
        return n <= 9 ? QStringLiteral("0%1").arg(n) : QString::number(n);
    };
    return twoDigits(hours) + u':' + twoDigits(minutes) + u':' + twoDigits(seconds % 60);
}

} // namespace TaskValues
