// The replace-all that ignores case and the splitting of text into words.
#include "TextWords.h"

#include <gtest/gtest.h>

namespace {

// ReplaceAllNoCase is checked against a table of rows; in the "aaa"/"aa" row the match at index 0
// becomes "b" and the lone trailing "a" is too short to match, giving "ba".
TEST(ReplaceAllNoCase, ReplacesEveryMatchLeftToRightIgnoringCase)
{
    struct Case
    {
        QByteArray source, pattern, replacement, expected;
    };
    // An empty pattern and an empty source both leave the source unchanged, and an empty
    // replacement deletes each match.
    const Case cases[] = {
        {"ABCabc", "b", "x", "AxCaxc"},
        {"ABCabc", "", "x", "ABCabc"},
        {"", "b", "x", ""},
        {"aaa", "aa", "b", "ba"}, // matches do not overlap
        {"abab", "ab", "ab-ab", "ab-abab-ab"}, // replaced text is not scanned again
        {"{\\LQUOTE x\\lQuote y}", "\\lquote", "'", "{' x' y}"},
        {"caf\xE9 CAF\xC9", "caf\xE9", "tea",
         "tea tea"}, // Windows-1252 letters match their capitals
        {"\xFF\x9F", "\xFF", "y", "yy"}, // ÿ and Ÿ
        {"\xB5\xDF", "\xB5\xDF", "-", "-"}, // µ and ß have no capital of their own
        {"no match here", "zz", "x", "no match here"},
        {"tail b", "b", "", "tail "},
    };
    for (const Case &c : cases) {
        // Streaming the source and pattern names the failing row, which the compared values alone
        // would not.
        EXPECT_EQ(ReplaceAllNoCase(c.source, c.pattern, c.replacement), c.expected)
            << c.source.toStdString() << " / " << c.pattern.toStdString();
    }
}

TEST(WordSeparators, AreTheFixedSetOfTwentyOne)
{
    // The set is tab, line feed, carriage return, space, fourteen ASCII punctuation marks, and the
    // right single quote plus both curly double quotes.
    const QString separators = QStringLiteral("\t\n\r !\"'(),.:;?[]{}\u2019\u201C\u201D");
    // Asserting the size first stops the test if the literal drifts, so the loop checks exactly
    // the counted set.
    ASSERT_EQ(separators.size(), 21);
    for (const QChar ch : separators)
        EXPECT_TRUE(IsWordSeparator(ch)) << int(ch.unicode());
    // The left single quote (byte 145), hyphen, slashes, digits, other controls and the rest.
    for (const QChar ch : QStringLiteral("\u2018-/\\09aZ_\u00e9\u00a0\u000b\u2026*&#@"))
        EXPECT_FALSE(IsWordSeparator(ch)) << int(ch.unicode());
    // NUL is checked on its own, outside the literals, and is no separator either.
    EXPECT_FALSE(IsWordSeparator(QChar(0)));
}

TEST(WordSplitting, TrimsAndSplitsBySeparators)
{
    // Only the ends are trimmed, so the inner comma and space survive.
    EXPECT_EQ(TrimSeparators(u" (\"Hello, world!\") "), u"Hello, world");
    EXPECT_EQ(TrimSeparators(u" .,;:!? "), u"");
    EXPECT_EQ(TrimSeparators(u"\u000bx\u000b"), u"\u000bx\u000b") << "byte 11 is no separator";
    EXPECT_EQ(TrimLeft(u"..a.", IsWordSeparator), u"a.");
    EXPECT_EQ(TrimRight(u"..a.", IsWordSeparator), u"..a");
    // Controls and plain spaces go from both ends, but the no-break space U+00A0 is kept as text.
    EXPECT_EQ(TrimControls(u"\u0001 \u00a0x \u001f"), u"\u00a0x");

    // Leading separators are skipped and the word runs to the next separator, so hyphens stay
    // inside it.
    const auto [word, rest] = SplitFirstWord(u"  one--two, three");
    EXPECT_EQ(word, u"one--two");
    EXPECT_EQ(rest, u", three") << "the rest begins with the separator that ended the word";
    // With no separator after the word, the rest comes back empty.
    const auto [last, nothing] = SplitFirstWord(u"end");
    EXPECT_EQ(last, u"end");
    EXPECT_TRUE(nothing.isEmpty());
}

TEST(WordSplitting, SplitWordsKeepsControlOnlyWordsAsEmptyEntries)
{
    struct Case
    {
        QString text;
        QStringList words;
    };
    // Controls inside a word stay, controls at a word's edge are trimmed, and a word of controls
    // alone becomes an empty entry.
    const Case cases[] = {
        {QStringLiteral("Hello, world!"), {QStringLiteral("Hello"), QStringLiteral("world")}},
        {QStringLiteral("it's"), {QStringLiteral("it"), QStringLiteral("s")}},
        {QStringLiteral("a/b one--two"), {QStringLiteral("a/b"), QStringLiteral("one--two")}},
        {QStringLiteral("\u201Cquoted\u201D \u2018left"),
         {QStringLiteral("quoted"), QStringLiteral("\u2018left")}},
        {QStringLiteral("a\u000bb"), {QStringLiteral("a\u000bb")}},
        {QStringLiteral("a \u000b b"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("\u0001x\u0002 y"), {QStringLiteral("x"), QStringLiteral("y")}},
        {QStringLiteral(" \r\n\t.,;"), {}},
        {QString(), {}},
    };
    for (const Case &c : cases) {
        // Seeding the list with "kept" shows that SplitWords appends to it rather than replacing
        // it.
        QStringList words {QStringLiteral("kept")};
        SplitWords(c.text, words);
        EXPECT_EQ(words, QStringList {QStringLiteral("kept")} + c.words) << c.text.toStdString();
    }
}

} // namespace
