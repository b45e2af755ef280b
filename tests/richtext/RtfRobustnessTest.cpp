// Whatever bytes come in, the reader gives a document: no crash, no hang, no runaway memory.
#include "HtmlNesting.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "TableNesting.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

namespace {

QString readText(const QByteArray &rtf)
{
    QTextDocument doc;
    rtf::RtfReader::read(rtf, doc);
    return doc.toPlainText();
}

TEST(RtfRobustness, MalformedInputGivesTheReadableText)
{
    struct Case
    {
        const char *name;
        QByteArray rtf;
        QString text;
    };
    const Case cases[] = {
        {"trailing NUL", QByteArray("{\\rtf1 hello}\0", 14), QStringLiteral("hello")},
        {"missing closing braces", "{\\rtf1 {\\b bold {\\i both", QStringLiteral("bold both")},
        {"text after the end", "{\\rtf1 in}} out {more}", QStringLiteral("in")},
        {"broken hex escape", "{\\rtf1 a\\'zzb\\'4}", QStringLiteral("azzb4")},
        {"backslash at the end", "{\\rtf1 a\\", QStringLiteral("a")},
        {"huge parameters", "{\\rtf1\\fs99999999999999\\uc99999999 a\\u99999999999 b}",
         QStringLiteral("a") + QChar(0xFFFF)},
        {"negative \\bin", "{\\rtf1 a\\bin-5 b}", QStringLiteral("ab")},
        {"\\bin longer than the input", "{\\rtf1 a{\\*\\x\\bin999999 }}", QStringLiteral("a")},
        {"binary data with braces", "{\\rtf1 a{\\*\\x\\bin4 }}{\\}b}", QStringLiteral("ab")},
        {"unknown destination skipped", "{\\rtf1 a{\\*\\unknown text}b}", QStringLiteral("ab")},
        // Converters that drop the backslash of \\*: the group is the destination it meant to be.
        {"star without backslash", "{\\rtf1 {*\\wgrffmtfilter 2450}Text{*\\cs10 style}.}",
         QStringLiteral("Text.")},
        {"star without backslash before a known word", "{\\rtf1 {*\\b bold} and}",
         QStringLiteral("bold and")},
        {"a star that is text stays", "{\\rtf1 {*}{*star}{* \\b a}{*\\'41}b*\\b c}",
         QStringLiteral("**star* a*Ab*c")},
        {"not RTF at all", "plain words", QString()},
        {"empty", "", QString()},
        {"control word too long", "{\\rtf1 " + QByteArray(100, 'a').prepend('\\') + " x}",
         QString(68, u'a') + QStringLiteral(" x")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readText(c.rtf), c.text) << c.name;
}

TEST(RtfRobustness, MillionOpenBracesNeitherOverflowNorHang)
{
    QByteArray rtf = "{\\rtf1 start";
    rtf.append(QByteArray(1000000, '{'));
    rtf.append("deep");
    rtf.append(QByteArray(1000000, '}'));
    rtf.append(" end}");
    EXPECT_EQ(readText(rtf), QStringLiteral("start end"));
}

TEST(RtfRobustness, DeepButAllowedNestingKeepsText)
{
    QByteArray rtf = "{\\rtf1 ";
    for (int i = 0; i < 500; ++i)
        rtf.append("{\\b ");
    rtf.append("x");
    rtf.append(QByteArray(500, '}'));
    rtf.append("y}");
    EXPECT_EQ(readText(rtf), QStringLiteral("xy"));
}

TEST(RtfRobustness, WideAndLongTablesKeepEveryCellApart)
{
    QByteArray rtf = "{\\rtf1 ";
    for (int row = 0; row < 3; ++row) {
        rtf.append("\\trowd\\pard\\intbl ");
        for (int cell = 0; cell < 100; ++cell)
            rtf.append("w" + QByteArray::number(cell) + "\\cell ");
        rtf.append("\\row ");
    }
    rtf.append("\\pard end}");
    QTextDocument doc;
    rtf::RtfReader::read(rtf, doc);
    const QString text = doc.toPlainText();
    // Cells past the column limit share the last cell, separated by tabs: words never touch.
    for (int cell = 0; cell < 100; ++cell) {
        const QRegularExpression word(QStringLiteral("(^|\\s)w%1(\\s|$)").arg(cell));
        EXPECT_EQ(text.count(word), 3) << "cell " << cell;
    }
    EXPECT_TRUE(text.endsWith(QStringLiteral("end")));
}

TEST(RtfRobustness, RandomBytesAndMutationsNeverCrash)
{
    const QByteArray seed = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fcharset128 MS;}"
                            "{\\f1\\fcharset0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}"
                            "\\pard\\intbl\\itap2 a\\nestcell{\\*\\nesttableprops\\nestrow}"
                            "\\cell\\row{\\pict\\pngblip 89504e47}\\f0\\'82\\'a0\\u-3?\\uc2\\u66 xy"
                            "{\\*\\pn\\pnlvlblt}\\ls1\\ilvl3{\\field{\\*\\fldinst x}{\\fldrslt y}}\\par}";
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        QByteArray input = seed;
        const int edits = 1 + static_cast<int>(rng() % 12);
        for (int e = 0; e < edits; ++e) {
            const int at = static_cast<int>(rng() % static_cast<unsigned>(input.size()));
            switch (rng() % 3) {
            case 0: input[at] = static_cast<char>(rng() % 256); break;
            case 1: input.remove(at, 1 + static_cast<int>(rng() % 8)); break;
            default: input.insert(at, input.mid(static_cast<int>(rng() % input.size()), 12)); break;
            }
            if (input.isEmpty())
                input = seed;
        }
        QTextDocument doc;
        rtf::RtfReader::read(input, doc);
        // What was read can always be written and read again.
        QTextDocument again;
        rtf::RtfReader::read(rtf::RtfWriter::write(doc), again);
        ASSERT_EQ(doc.toPlainText(), again.toPlainText()) << input.toStdString();
    }
}

// The most tables any paragraph of doc stands in.
int deepestTableNesting(const QTextDocument &doc)
{
    int deepest = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        int depth = 0;
        for (QTextFrame *frame = QTextCursor(block).currentFrame(); frame;
             frame = frame->parentFrame())
            depth += qobject_cast<QTextTable *>(frame) ? 1 : 0;
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

// Cells of one word each, all standing depth tables deep, one row of cells per table.
QByteArray nestedCells(int depth, int cells)
{
    QByteArray rtf = "{\\rtf1 ";
    for (int cell = 0; cell < cells; ++cell) {
        rtf.append("\\itap" + QByteArray::number(depth) + "\\intbl w" + QByteArray::number(cell));
        rtf.append(depth > 1 ? "\\nestcell " : "\\cell ");
    }
    return rtf.append("}");
}

// Qt's table layout costs about twice as much per level of nesting: 10 KB of text eight tables
// deep took 15 s to show. Such text loses the deepest frames, never a word.
TEST(RtfRobustness, TextTooDeepInTablesToLayOutLosesFramesNotWords)
{
    struct Case
    {
        const char *what;
        int depth;
        int cells;
        bool keepsNesting;
    };
    const Case cases[] = {
        {"a little text eight tables deep", 8, 40, true},
        {"5,000 cells eight tables deep", 8, 5000, false},
        {"5,000 cells two tables deep", 2, 5000, true},
        {"40,000 cells in one table", 1, 40000, true},
    };
    for (const Case &c : cases) {
        QTextDocument doc;
        rtf::RtfReader::read(nestedCells(c.depth, c.cells), doc);
        const int nesting = deepestTableNesting(doc);
        if (c.keepsNesting)
            EXPECT_EQ(nesting, c.depth) << c.what;
        else
            EXPECT_TRUE(nesting >= 1 && nesting < c.depth) << c.what << ": " << nesting;
        const QString text = doc.toPlainText();
        for (int cell : {0, c.cells / 2, c.cells - 1}) {
            const QRegularExpression word(QStringLiteral("(^|\\s)w%1(\\s|$)").arg(cell));
            EXPECT_EQ(text.count(word), 1) << c.what << ", cell " << cell;
        }
    }
}

TEST(TableNesting, AffordableDepthKeepsTheLayoutWithinTheBudget)
{
    using TableNesting::kLayoutBudget;
    struct Case
    {
        const char *what;
        TableNesting::CharactersByDepth characters;
        int depth;
    };
    const Case cases[] = {
        {"nothing in tables", {kLayoutBudget * 100}, 8},
        {"any amount one level deep", {0, kLayoutBudget * 100}, 8},
        {"a budget's worth at level 8 (127 passes more)", {0, 0, 0, 0, 0, 0, 0, 0, kLayoutBudget / 127}, 8},
        {"one character more", {0, 0, 0, 0, 0, 0, 0, 0, kLayoutBudget / 127 + 1}, 7},
        {"level 8 merged into level 3 fills the budget", {0, 0, kLayoutBudget - 3, 0, 0, 0, 0, 0, 1}, 3},
        {"too much at level 2", {0, 0, kLayoutBudget + 1}, 1},
        {"counts that would overflow", {0, 0, 0, 0, 0, 0, 0, 0, std::numeric_limits<qint64>::max()}, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TableNesting::affordableDepth(c.characters), c.depth) << c.what;
        EXPECT_EQ(TableNesting::fitsBudget(c.characters), c.depth == TableNesting::kMaxDepth)
            << c.what;
    }
}

} // namespace

TEST(HtmlNesting, OnlyHtmlWithinTheBoundsGoesToQtsReader)
{
    const auto lists = [](int depth) {
        return QStringLiteral("<ul><li>").repeated(depth) + QStringLiteral("deep")
            + QStringLiteral("</li></ul>").repeated(depth);
    };
    const auto tables = [](int depth) {
        return QStringLiteral("<table><tr><td>").repeated(depth) + QStringLiteral("x");
    };
    struct Case
    {
        const char *what;
        QString html;
        bool layable;
    };
    const Case cases[] = {
        {"lists at the bound", lists(HtmlNesting::kMaxBlockDepth), true},
        {"lists one deeper", lists(HtmlNesting::kMaxBlockDepth + 1), false},
        {"12,000 nested lists (20 s in Qt's reader)", lists(12000), false},
        {"many lists side by side", lists(3).repeated(5000), true},
        {"tables at the bound", tables(TableNesting::kMaxDepth), true},
        {"tables one deeper", tables(TableNesting::kMaxDepth + 1), false},
        {"a page of text eight tables deep (seconds of layout)",
         tables(8) + QString(20000, u'x'), false},
        {"a long text in one table", tables(1) + QString(300000, u'x'), true},
        {"long attributes eight tables deep",
         tables(8) + QStringLiteral("<span title='%1'>x</span>").arg(QString(20000, u'x')), true},
        {"upper-case tags", QStringLiteral("<UL>").repeated(100), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HtmlNesting::isLayable(c.html), c.layable) << c.what;
}

TEST(HtmlNesting, PlainTextKeepsTheWordsAndLineBreaks)
{
    EXPECT_EQ(HtmlNesting::plainText(QStringLiteral(
                  "<head><style>p{}</style></head><!-- note --><p>Fish &amp; chips</p>"
                  "<ul><li>one<li>two</li></ul>a<br>b &#233;&#x41; &lt;tag&gt; &#0;")),
              QStringLiteral("Fish & chips\nonetwo\na\nb \u00e9A <tag> \uFFFD"));
    EXPECT_EQ(HtmlNesting::plainText(QStringLiteral("<ul><li>").repeated(12000) + "deep"),
              QStringLiteral("deep"));
}
