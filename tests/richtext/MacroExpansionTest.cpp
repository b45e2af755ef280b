// Filling in the macros and fields of a boilerplate's RTF source.
#include "MacroExpansion.h"
#include "BoilerplateCommands.h"

#include <QStringList>

#include <gtest/gtest.h>

// Readable failure messages.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// A field asker that answers from a list and records the names it was asked for. Asked more
// often than it has answers it gives up with an exception, so that a loop that would ask
// forever ends the test with a failure.
struct FieldAnswers
{
    // Answers are handed out front first, one per call. An empty optional is returned as the
    // answer and stands for Cancel.
    QList<std::optional<QString>> answers; // none stands for Cancel
    // Every name passed to the asker, in call order and with repeats kept, so a test can check how
    // often and in which order fields were asked.
    QStringList asked;
    // The returned function captures this object by pointer, so the FieldAnswers must outlive
    // every call made through it. Each test keeps it as a local that lives until its checks end.
    std::function<std::optional<QString>(const QString &)> asker()
    {
        return [this](const QString &name) {
            asked.append(name);
            // Throwing instead of returning stops a loop that would ask again on every answer. The
            // exception reaches EXPECT_NO_THROW and fails the case instead of hanging the test
            // run.
            if (answers.isEmpty())
                throw std::runtime_error("asked for more fields than expected: "
                                         + name.toStdString());
            return answers.takeFirst();
        };
    }
};

// Pins the clock, locale, editor name, file name and version so the expected strings in the tests
// are fixed. With this English, United Kingdom locale the expected text reads the date day first
// and the time with 24 hours and seconds.
MacroValues fixedValues()
{
    MacroValues values;
    values.now = [] { return QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7)); };
    values.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    values.editorName = QStringLiteral("ann");
    values.fileName = QStringLiteral("/home/ann/notes.mqdPrime");
    values.version = QStringLiteral("Mindquill v2.0 - Prime - Beta");
    return values;
}

// One row of the field table: the source text, the scripted answers, the names the asker must have
// been asked in order, and the result ExpandMacros must return.
struct FieldCase
{
    const char *what;
    QString text;
    QList<std::optional<QString>> answers;
    QStringList expectedAsked;
    std::optional<QString> expected; // none: the expansion was cancelled
};

} // namespace

// Macro names match without regard to case, so $date$, $TIME$ and $fileNAME$ all expand. The RTF
// around them, the group braces and \par, passes through unchanged.
TEST(ExpandMacros, ReplacesTheFixedMacrosInAnyCase)
{
    const QString text
        = QStringLiteral("{\\rtf1 $date$ $TIME$ $Editor$ $fileNAME$ $Version$\\par}");
    EXPECT_EQ(ExpandMacros(text, fixedValues()),
              QStringLiteral("{\\rtf1 13/12/2026 09:05:07 ann /home/ann/notes.mqdPrime "
                             "Mindquill v2.0 - Prime - Beta\\par}"));
}

// Removal is a plain text match on \highlight0, \highlight1 and \highlight2 in any case, not a
// parse of RTF control words. So \highlight12 matches \highlight1 and leaves its trailing 2, while
// \highlight3 stays untouched.
TEST(ExpandMacros, RemovesTheFirstThreeHighlightsOnly)
{
    const QString text
        = QStringLiteral("\\highlight0 a\\HIGHLIGHT1 b\\highlight2 c\\highlight12 d\\highlight3 e");
    EXPECT_EQ(ExpandMacros(text, fixedValues()), QStringLiteral(" a b c2 d\\highlight3 e"))
        << "highlight 12 loses \\highlight1 and keeps its 2";
}

// The date comes from the first clock read and the time from a second one. A day boundary crossed
// between the two reads therefore shows one day's date with the next day's time, and exactly two
// reads happen.
TEST(ExpandMacros, ReadsTheClockAgainForTheTime)
{
    MacroValues values = fixedValues();
    int reads = 0;
    values.now = [&reads] {
        ++reads;
        return reads == 1 ? QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))
                          : QDateTime(QDate(2027, 1, 1), QTime(0, 0, 1));
    };
    EXPECT_EQ(ExpandMacros(QStringLiteral("$Date$ $Time$"), values),
              QStringLiteral("31/12/2026 00:00:01"));
    EXPECT_EQ(reads, 2);
}

TEST(ExpandMacros, ValuesGoInAsRtfTextAndAreNotScannedAgain)
{
    MacroValues values = fixedValues();
    values.editorName = QStringLiteral("Jos\u00e9 $Date$");
    values.fileName = QStringLiteral("C:\\{notes}\\@[x]@.mqdPrime");
    FieldAnswers fields;
    values.askField = fields.asker();
    EXPECT_EQ(ExpandMacros(QStringLiteral("$Editor$|$Filename$"), values),
              QStringLiteral("Jos\\u233? $Date$|C:\\\\\\{notes\\}\\\\\\'40[x]\\'40.mqdPrime"));
    // The asker is installed but must never be called, because the only markers in the text come
    // from values.
    EXPECT_TRUE(fields.asked.isEmpty()) << "a marker inside a value is no field";
}

TEST(ExpandMacros, FieldsAreAskedOnceAndStopWhenNoAnswerCanRemoveThem)
{
    const FieldCase cases[] = {
        {"a field used twice, in two cases, is asked once",
         QStringLiteral("Dear @[Client]@, @[client]@."),
         {QStringLiteral("Bob")},
         {QStringLiteral("Client")},
         QStringLiteral("Dear Bob, Bob.")},
        {"an empty answer asks again",
         QStringLiteral("@[Client]@"),
         {QString(), QStringLiteral("Bob")},
         {QStringLiteral("Client"), QStringLiteral("Client")},
         QStringLiteral("Bob")},
        {"fields are asked in the order they stand",
         QStringLiteral("@[B]@ @[A]@ @[B]@"),
         {QStringLiteral("2"), QStringLiteral("1")},
         {QStringLiteral("B"), QStringLiteral("A")},
         QStringLiteral("2 1 2")},
        {"blanks around the name leave the marker",
         QStringLiteral("@[ Client ]@ and @[Other]@"),
         {QStringLiteral("x")},
         {QStringLiteral("Other")},
         QStringLiteral("@[ Client ]@ and x")},
        {"a name holding @ leaves the marker",
         QStringLiteral("@[a@b]@ @[c]@"),
         {QStringLiteral("y")},
         {QStringLiteral("c")},
         QStringLiteral("@[a@b]@ y")},
        {"an opening with no @ after it ends the fields",
         QStringLiteral("@[c]@ @[open"),
         {QStringLiteral("y")},
         {QStringLiteral("c")},
         QStringLiteral("y @[open")},
        {"an empty name is a field",
         QStringLiteral("<@[]@>"),
         {QStringLiteral("e")},
         {QString()},
         QStringLiteral("<e>")},
        {"an answer holding the marker is not asked again",
         QStringLiteral("@[Client]@"),
         {QStringLiteral("@[Client]@")},
         {QStringLiteral("Client")},
         QStringLiteral("\\'40[Client]\\'40")},
        {"an answer is RTF text",
         QStringLiteral("@[Path]@"),
         {QStringLiteral("a\\b{c}")},
         {QStringLiteral("Path")},
         QStringLiteral("a\\\\b\\{c\\}")},
        {"a marker broken by RTF is no field",
         QStringLiteral("@{\\b [Client]}@"),
         {},
         {},
         QStringLiteral("@{\\b [Client]}@")},
        {"Cancel stops at once: no later field is asked and nothing is expanded",
         QStringLiteral("@[A]@ @[B]@ @[C]@"),
         {QStringLiteral("1"), std::nullopt},
         {QStringLiteral("A"), QStringLiteral("B")},
         std::nullopt},
    };
    for (const FieldCase &c : cases) {
        // Answers are copied into a new FieldAnswers for each case, so answers left over from one
        // case can't feed the next.
        FieldAnswers fields {c.answers, {}};
        MacroValues values = fixedValues();
        values.askField = fields.asker();
        std::optional<QString> result;
        // If ExpandMacros throws, result stays unset and the comparisons below run against that.
        EXPECT_NO_THROW(result = ExpandMacros(c.text, values)) << c.what;
        EXPECT_EQ(result, c.expected) << c.what;
        // Checked even for a cancelled case, to show that asking stopped at the field where Cancel
        // came.
        EXPECT_EQ(fields.asked, c.expectedAsked) << c.what;
    }
}

// TrimmedCopy takes a 1-based position and a count. A count past the end is clamped; a count of
// zero or less, or a position past the end, gives an empty string. Control characters and blanks
// are stripped from both ends.
TEST(ExpandMacros, TrimmedCopyCountsFromOne)
{
    const struct
    {
        QString text;
        int position, count;
        QString expected;
    } cases[] = {
        {QStringLiteral("@[ Client ]@"), 3, 8, QStringLiteral("Client")},
        {QStringLiteral("abc"), 1, 2, QStringLiteral("ab")},
        {QStringLiteral("abc"), 2, 99, QStringLiteral("bc")},
        {QStringLiteral("abc"), 2, 0, QString()},
        {QStringLiteral("abc"), 2, -3, QString()},
        {QStringLiteral("\t\r\n x \x01"), 1, 7, QStringLiteral("x")},
        {QStringLiteral("abc"), 9, 2, QString()},
    };
    // Example: "@[ Client ]@" at position 3 with count 8 takes " Client ", which trims to
    // "Client".
    for (const auto &c : cases)
        EXPECT_EQ(TrimmedCopy(c.text, c.position, c.count), c.expected) << c.text.toStdString();
}

TEST(ExpandMacros, TheVersionNamesTheProjectVersion)
{
    // versionText must give the same string that fixedValues puts in for $Version$.
    EXPECT_EQ(BoilerplateCommands::versionText(), QStringLiteral("Mindquill v2.0 - Prime - Beta"));
}
