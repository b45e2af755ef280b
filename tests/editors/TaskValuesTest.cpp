// Task row texts: the stopwatch display, and dates and seconds read back from rows.
#include "AppError.h"
#include "TaskValues.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

TEST(TaskValues, FormatTaskTimeShowsHoursMinutesSeconds)
{
    const struct
    {
        qint64 seconds;
        const char *shown;
    } cases[] = {
            {1, "00:00:01"},       {59, "00:00:59"},   {60, "00:01:00"},
            {3599, "00:59:59"},    {3600, "01:00:00"}, {3661, "01:01:01"},
            {36000, "10:00:00"},   {359999, "99:59:59"},
            {360000, "100:00:00"}, {3600LL * 123456 + 61, "123456:01:01"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TaskValues::FormatTaskTime(c.seconds), QString::fromLatin1(c.shown)) << c.seconds;
}

TEST(TaskValues, DatesAreWrittenDayMonthYearWhateverTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(TaskValues::formatDate(QDate(2026, 3, 4)), QStringLiteral("04/03/2026"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TaskValues::formatDate(QDate(2026, 12, 31)), QStringLiteral("31/12/2026"));
    QLocale::setDefault(QLocale::c());
    const QDate date(1999, 7, 9);
    EXPECT_EQ(TaskValues::readDate(TaskValues::formatDate(date)), date);
}

TEST(TaskValues, ReadDateAcceptsOtherSeparatorsAndTwoDigitYears)
{
    const int century = QDate::currentDate().year() / 100 * 100;
    const struct
    {
        const char *text;
        QDate date;
    } cases[] = {
            {"04/03/2026", {2026, 3, 4}}, {"4/3/2026", {2026, 3, 4}},
            {"31.12.2025", {2025, 12, 31}}, {"01-02-2024", {2024, 2, 1}},
            {" 29/02/2024 ", {2024, 2, 29}}, {"05/06/07", {century + 7, 6, 5}},
            {"01/01/0999", {999, 1, 1}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TaskValues::readDate(QString::fromLatin1(c.text)), c.date) << c.text;
}

TEST(TaskValues, UnreadableDatesAndNumbersRaiseConversionErrors)
{
    for (const char *text : {"", "abc", "12/25/2026", "31/02/2025", "29/02/2025", "2026/03/04",
                             "04/03-2026", "04/03/2026 10:00", "00/01/2026"}) {
        try {
            TaskValues::readDate(QString::fromLatin1(text));
            ADD_FAILURE() << "accepted " << text;
        } catch (const AppError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("'%1' is not a valid date").arg(QString::fromLatin1(text)));
        }
    }
    EXPECT_EQ(TaskValues::readSeconds(QString()), 0);
    EXPECT_EQ(TaskValues::readSeconds(QStringLiteral("-12")), -12);
    EXPECT_EQ(TaskValues::readSeconds(QStringLiteral("3661")), 3661);
    for (const char *text : {"1.5", "ten", "99999999999", "0x10"})
        EXPECT_THROW(TaskValues::readSeconds(QString::fromLatin1(text)), AppError) << text;
}

} // namespace
