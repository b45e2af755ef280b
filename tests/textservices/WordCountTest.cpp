// The word count of the rich text editor: the note's RTF rewritten, rendered by the scratch
// editor and split into words.
#include "WordCount.h"
#include "EditorWordCount.h"
#include "RichTextControl.h"

#include <gtest/gtest.h>

namespace {

class WordCountTest : public ::testing::Test
{
protected:
    int countPlain(const QString &text)
    {
        reEdit.clearContent();
        reEdit.insertPlainText(text);
        return CountEditorWords(reEdit, reEditor);
    }
    int countRtf(const QByteArray &rtf)
    {
        reEdit.loadRtf(rtf);
        return CountEditorWords(reEdit, reEditor);
    }
    RichTextControl reEdit;
    RichTextControl reEditor;
};

TEST_F(WordCountTest, CountsTheWordsOfPlainNotes)
{
    struct Case
    {
        QString text;
        int words;
    };
    const Case cases[] = {
        {QStringLiteral("Hello, world!"), 2},
        {QStringLiteral("one--two"), 1},
        {QStringLiteral("it's"), 2},
        {QStringLiteral("a/b"), 1},
        {QStringLiteral(" .,;:!?\n\n\t()[]{}\"' \u201C\u201D\u2019 "), 0},
        {QString(), 0},
        {QStringLiteral("a\u2028b"), 1}, // a soft line break is byte 11, a word character
        {QStringLiteral("a \u2028 b"), 3}, // alone it trims to an empty word, which counts
        {QStringLiteral("first line\nsecond line\n\nthird"), 5},
        {QStringLiteral("\u2018quoted\u2019 word"), 2}, // the left quote belongs to its word
        {QStringLiteral("caf\u00e9 na\u00efve \u00a0 x"), 4},
    };
    for (const Case &c : cases)
        EXPECT_EQ(countPlain(c.text), c.words) << c.text.toStdString();
}

TEST_F(WordCountTest, QuoteAndEllipsisControlWordsSeparateWords)
{
    struct Case
    {
        QByteArray rtf;
        int words;
    };
    const Case cases[] = {
        // Left and right single quotes around a word act as apostrophes do.
        {"{\\rtf1\\ansi x\\lquote word\\rquote y}", 3},
        {"{\\rtf1\\ansi x\\ldblquote word\\rdblquote y}", 3},
        {"{\\rtf1\\ansi one\\'85two}", 2},
        {"{\\rtf1\\ansi one\\'85 two}", 2},
        {"{\\rtf1\\ansi one\\u8230?two}", 2}, // the editor saves any ellipsis as \'85
        {"{\\rtf1\\ansi {\\b bold}{\\i italic}\\par next\\line line}", 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(countRtf(c.rtf), c.words) << c.rtf.toStdString();
}

TEST_F(WordCountTest, ScratchEditorKeepsTheTextWithoutLengthLimit)
{
    reEditor.setMaxLength(999999);
    EXPECT_EQ(countPlain(QStringLiteral("three little words")), 3);
    EXPECT_EQ(reEditor.maxLength(), 0);
    EXPECT_EQ(reEditor.plainText(), QStringLiteral("three little words"));
    EXPECT_EQ(reEdit.plainText(), QStringLiteral("three little words")) << "the note is untouched";
}

TEST(WordCountRewrite, EndsEveryLineWithCrLfAndRewritesQuotesInOrder)
{
    struct Case
    {
        QByteArray rtf, rewritten;
    };
    const Case cases[] = {
        {"", ""},
        {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
        {"a\n\n", "a\r\n\r\n"},
        {"\\ldblquote x\\rdblquote  y", "\"x\" y\r\n"}, // the delimiting space goes with the word
        {"\\lquote\\rquote\\'85.", "''....\r\n"},
        {"\\'85 \\'85", "......\r\n"},
        {"\\rquotex", "'x\r\n"}, // the rewrite does not look at what follows the word
    };
    for (const Case &c : cases)
        EXPECT_EQ(WordCount::rewriteRtf(c.rtf), c.rewritten) << c.rtf.toStdString();
}

} // namespace
