// The writer speaks RichEdit's dialect, which every RTF reader (and the word count and macro
// expansion that rewrite RTF source) relies on.
#include "RtfWriter.h"
#include "RtfReader.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QTextCharFormat plain()
{
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(12);
    return f;
}

struct WriterDoc
{
    QTextDocument doc;
    QTextCursor cursor {&doc};
    WriterDoc() { doc.setDefaultFont(QFont(QStringLiteral("Arial"), 12)); }
    QByteArray rtf() const { return rtf::RtfWriter::write(doc); }
};

TEST(RtfWriter, WritesRichEditHeaderAndParagraphs)
{
    WriterDoc w;
    w.cursor.insertText(QStringLiteral("one"), plain());
    w.cursor.insertBlock();
    w.cursor.insertText(QStringLiteral("two"), plain());
    const QByteArray rtf = w.rtf();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033"
                               "{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"))
        << rtf.toStdString();
    EXPECT_TRUE(rtf.endsWith("\\viewkind4\\uc1 \r\n\\pard\\f0\\fs24 one\\par\r\ntwo\\par\r\n}\r\n"))
        << rtf.toStdString();
    EXPECT_FALSE(rtf.contains("{\\colortbl")) << "no colour table without colours";
}

TEST(RtfWriter, NamesFontsByFamilyWithoutTheFoundry)
{
    WriterDoc w;
    QTextCharFormat f = plain();
    f.setFontFamilies({QStringLiteral("Nimbus Roman [urw]")});
    w.cursor.insertText(QStringLiteral("x"), f);
    const QByteArray rtf = w.rtf();
    EXPECT_TRUE(rtf.contains(" Nimbus Roman;")) << rtf.constData();
    EXPECT_FALSE(rtf.contains("[urw]")) << rtf.constData();
}

TEST(RtfWriter, EncodesCharactersAsRichEditDoes)
{
    struct Case
    {
        QString text;
        const char *rtf;
    };
    const Case cases[] = {
        {QStringLiteral("it\u2019s"), "it\\rquote s"},
        {QStringLiteral("\u2018a\u2019"), "\\lquote a\\rquote"},
        {QStringLiteral("\u201cq\u201d x"), "\\ldblquote q\\rdblquote  x"},
        {QStringLiteral("wait\u2026"), "wait\\'85"},
        {QStringLiteral("caf\u00e9"), "caf\\'e9"},
        {QStringLiteral("\u20ac5"), "\\'805"},
        {QStringLiteral("a\u2014b"), "a\\'97b"},
        {QStringLiteral("\u0416x"), "\\u1046 ?x"},
        {QStringLiteral("\U0001F600"), "\\u-10179 ?\\u-8704 ?"},
        {QStringLiteral("a\\b{c}"), "a\\\\b\\{c\\}"},
        {QStringLiteral("a\tb"), "a\\tab b"},
        {QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b"), "a\\line b"},
    };
    for (const Case &c : cases) {
        WriterDoc w;
        w.cursor.insertText(c.text, plain());
        const QByteArray rtf = w.rtf();
        EXPECT_TRUE(rtf.contains(c.rtf)) << c.text.toStdString() << " -> " << rtf.toStdString();
    }
}

TEST(RtfWriter, WritesFormatsInRichEditUnits)
{
    WriterDoc w;
    QTextBlockFormat block;
    block.setLeftMargin(36);
    block.setTextIndent(-18);
    block.setAlignment(Qt::AlignHCenter);
    w.cursor.setBlockFormat(block);
    QTextCharFormat f = plain();
    f.setFontPointSize(10.5);
    w.cursor.insertText(QStringLiteral("small "), f);
    QTextCharFormat red = plain();
    red.setForeground(QColor(255, 0, 0));
    red.setBackground(QColor(255, 255, 0));
    red.setFontWeight(QFont::Bold);
    w.cursor.insertText(QStringLiteral("red"), red);
    w.cursor.insertText(QStringLiteral(" back"), plain());
    const QByteArray rtf = w.rtf();
    EXPECT_TRUE(rtf.contains("{\\colortbl ;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}"))
        << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\pard\\qc\\fi-360\\li720")) << rtf.toStdString();
    EXPECT_TRUE(
        rtf.contains("\\fs21 small \\fs24\\cf1\\highlight2\\b red\\cf0\\highlight0\\b0  back"))
        << rtf.toStdString();
}

// A paragraph in a list of the style, then one outside it, then two more in the same list.
void fillListDocument(WriterDoc &w, QTextListFormat::Style style)
{
    QTextListFormat format;
    format.setStyle(style);
    w.cursor.insertText(QStringLiteral("first"), plain());
    QTextList *list = w.cursor.createList(format);
    for (const char *text : {"between", "second", "third"}) {
        w.cursor.insertBlock(QTextBlockFormat());
        w.cursor.insertText(QString::fromLatin1(text), plain());
        if (QByteArray(text) != "between")
            list->add(w.cursor.block());
    }
}

QStringList listItems(const QTextDocument &doc)
{
    QStringList items;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextList *list = b.textList();
        items << (list ? QStringLiteral("%1 %2").arg(list->format().style()).arg(list->itemText(b))
                       : QStringLiteral("-"))
                + u' ' + b.text();
    }
    return items;
}

TEST(RtfWriter, WritesListsInTheFormsWordWrites)
{
    struct Case
    {
        QTextListFormat::Style style;
        const char *levelFormat; // in \listtable
        const char *listText; // the fallback text of the third item
        const char *pn; // the RichEdit form
    };
    const Case cases[] = {
        {QTextListFormat::ListDisc, "\\levelnfc23", "{\\listtext\\f1\\'B7\\tab}third",
         "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"},
        {QTextListFormat::ListDecimal, "\\levelnfc0", "{\\listtext\\f0 3.\\tab}third",
         "{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart2\\pndec{\\pntxta .}}"},
        {QTextListFormat::ListLowerAlpha, "\\levelnfc4", "{\\listtext\\f0 c.\\tab}third",
         "\\pnstart2\\pnlcltr"},
        {QTextListFormat::ListUpperRoman, "\\levelnfc1", "{\\listtext\\f0 III.\\tab}third",
         "\\pnstart2\\pnucrm"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.levelFormat);
        WriterDoc w;
        fillListDocument(w, c.style);
        const QByteArray rtf = w.rtf();
        const std::string text = rtf.toStdString();
        EXPECT_TRUE(rtf.contains(QByteArray("{\\*\\listtable\r\n{\\list\\listtemplateid1")
                                 + "\\listsimple1{\\listlevel" + c.levelFormat))
            << text;
        EXPECT_TRUE(rtf.contains("{\\*\\listoverridetable\r\n{\\listoverride\\listid1"
                                 "\\listoverridecount0\\ls1}}"))
            << text;
        EXPECT_TRUE(rtf.contains("\\ls1\\ilvl0{\\*\\pn")) << text;
        EXPECT_TRUE(rtf.contains(c.listText)) << text;
        EXPECT_TRUE(rtf.contains(c.pn)) << text;
        EXPECT_FALSE(rtf.contains("\\pntext")) << text;

        // Our reader shows the same lists, numbered as before.
        QTextDocument again;
        rtf::RtfReader::read(rtf, again);
        const QStringList expected = listItems(w.doc);
        EXPECT_EQ(listItems(again), expected);
    }
}

TEST(RtfWriter, GivesEachListItsOwnOverride)
{
    WriterDoc w;
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    numbers.setNumberPrefix(QStringLiteral("("));
    numbers.setNumberSuffix(QStringLiteral(")"));
    w.cursor.insertText(QStringLiteral("one"), plain());
    w.cursor.createList(numbers);
    w.cursor.insertBlock();
    w.cursor.insertText(QStringLiteral("two"), plain());
    w.cursor.createList(numbers); // a second list of the same style right after the first
    w.cursor.insertBlock();
    w.cursor.insertText(QStringLiteral("dot"), plain());
    w.cursor.createList(bullets);
    const QByteArray rtf = w.rtf();
    const std::string text = rtf.toStdString();
    for (const char *part : {"\\ls1\\ilvl0", "\\ls2\\ilvl0", "\\ls3\\ilvl0",
                             "{\\leveltext\\'03(\\'00);}{\\levelnumbers\\'02;}",
                             "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}",
                             "{\\listtext\\f0 (1)\\tab}\\ls2", "{\\pntxtb (}{\\pntxta )}"})
        EXPECT_TRUE(rtf.contains(part)) << part << " in " << text;
    QTextDocument again;
    rtf::RtfReader::read(rtf, again);
    QStringList lists;
    for (QTextBlock b = again.begin(); b.isValid(); b = b.next())
        lists << QString::number(b.textList() ? b.textList()->itemNumber(b) : -1);
    EXPECT_EQ(lists.join(u' '), QStringLiteral("0 0 0")) << "three lists, each starting at 1";
}

TEST(RtfWriter, EndsSuperscriptsSoEveryReaderSeesTheEnd)
{
    WriterDoc w;
    QTextCharFormat super = plain();
    super.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    QTextCharFormat sub = plain();
    sub.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    w.cursor.insertText(QStringLiteral("H"), plain());
    w.cursor.insertText(QStringLiteral("2"), sub);
    w.cursor.insertText(QStringLiteral("O x"), plain());
    w.cursor.insertText(QStringLiteral("2"), super);
    w.cursor.insertBlock();
    w.cursor.insertText(QStringLiteral("next"), plain());
    const QByteArray rtf = w.rtf();
    // The paragraph mark after a raised "2" is not raised: LibreOffice would drop the paragraph.
    EXPECT_TRUE(rtf.contains("H\\sub 2\\sub0\\nosupersub O x\\super 2\\super0\\nosupersub\\par"))
        << rtf.toStdString();
    QTextDocument again;
    rtf::RtfReader::read(rtf, again);
    EXPECT_EQ(again.toPlainText(), QStringLiteral("H2O x2\nnext"));
    const QTextCursor two = again.find(QStringLiteral("x2"));
    EXPECT_EQ(two.charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
}

TEST(RtfWriter, KeepsARunOfOneFormatUnbroken)
{
    // Typed piece by piece, as a user types: the macro word must stand whole in the source.
    WriterDoc w;
    for (const char *piece : {"Today is $", "Da", "te", "$ and ", "$Time$"})
        w.cursor.insertText(QString::fromLatin1(piece), plain());
    QTextCharFormat bold = plain();
    bold.setFontWeight(QFont::Bold);
    w.cursor.insertText(QStringLiteral(" bold"), bold);
    const QByteArray rtf = w.rtf();
    EXPECT_TRUE(rtf.contains("Today is $Date$ and $Time$\\b  bold")) << rtf.toStdString();
    EXPECT_FALSE(rtf.contains("\r\n$")) << "no line break inside text";
}

QByteArray imageBytes(const char *format)
{
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST(RtfWriter, PicturesGoOutAsTheyCameInAndComeBack)
{
    for (const char *format : {"PNG", "JPEG"}) {
        SCOPED_TRACE(format);
        const QByteArray bytes = imageBytes(format);
        QByteArray hex = bytes.toHex();
        const QByteArray kind = QByteArray(format) == "PNG" ? "\\pngblip" : "\\jpegblip";
        const QByteArray source = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 a{\\pict" + kind
            + "\\picw7\\pich5\\picwgoal210\\pichgoal150 " + hex + "}b}";
        QTextDocument doc;
        rtf::RtfReader::read(source, doc);
        const QByteArray written = rtf::RtfWriter::write(doc);
        EXPECT_TRUE(written.contains("{\\pict" + kind)) << written.toStdString();
        // The original bytes go out unchanged (no re-encoding).
        QByteArray writtenHex = written.mid(written.indexOf("{\\pict"));
        writtenHex = writtenHex.mid(writtenHex.indexOf("\r\n") + 2);
        writtenHex.truncate(writtenHex.indexOf('}'));
        writtenHex.replace("\r\n", "");
        EXPECT_EQ(hex, writtenHex);

        QTextDocument again;
        rtf::RtfReader::read(written, again);
        const QString text = again.toRawText();
        ASSERT_EQ(text.count(QChar::ObjectReplacementCharacter), 1);
        QTextCursor at(&again);
        at.setPosition(static_cast<int>(text.indexOf(QChar::ObjectReplacementCharacter)) + 1);
        const QTextImageFormat image = at.charFormat().toImageFormat();
        EXPECT_DOUBLE_EQ(image.width(), 14.0); // 210 twips at 96 dpi
        EXPECT_DOUBLE_EQ(image.height(), 10.0);
        EXPECT_FALSE(again.resource(QTextDocument::ImageResource, QUrl(image.name())).isNull());
    }
}

TEST(RtfWriter, PastedPictureWithoutOriginalBytesIsWrittenAsPng)
{
    WriterDoc w;
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    w.doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pasted")), image);
    QTextImageFormat format;
    format.setName(QStringLiteral("pasted"));
    w.cursor.insertImage(format);
    const QByteArray rtf = w.rtf();
    ASSERT_TRUE(rtf.contains("{\\pict\\pngblip\\picw4\\pich3")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("89504e47")) << "PNG signature in the hex data";
}

// The lines of a cell as the writer names them for a table with a border of one pixel.
const QByteArray kCellLines = "\\clbrdrt\\brdrs\\brdrw15\\clbrdrl\\brdrs\\brdrw15"
                              "\\clbrdrb\\brdrs\\brdrw15\\clbrdrr\\brdrs\\brdrw15";

TEST(RtfWriter, TablesSurviveRoundTripWithoutGrowing)
{
    const QByteArray source = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 before\\par"
                              "\\trowd\\cellx1000\\cellx2000\\pard\\intbl A1\\cell B1\\cell\\row"
                              "\\trowd\\cellx1000\\cellx2000\\pard\\intbl A2\\cell B2\\cell\\row"
                              "\\pard after}";
    QTextDocument doc;
    rtf::RtfReader::read(source, doc);
    const QByteArray once = rtf::RtfWriter::write(doc);
    QTextDocument again;
    rtf::RtfReader::read(once, again);
    EXPECT_EQ(once, rtf::RtfWriter::write(again));
    EXPECT_TRUE(once.contains("\\pard\\intbl A1\\cell B1\\cell {\\trowd\\trgaph108" + kCellLines
                              + "\\cellx4500" + kCellLines + "\\cellx9000\\row}"))
        << once.toStdString();
    EXPECT_EQ(again.toPlainText(), QStringLiteral("before\nA1\nB1\nA2\nB2\nafter"));
}

TEST(RtfWriter, WritesNestedTablesAsWordDoes)
{
    WriterDoc w;
    QTextTable *outer = w.cursor.insertTable(2, 2);
    QTextCursor cell = outer->cellAt(0, 0).firstCursorPosition();
    cell.insertText(QStringLiteral("A"), plain());
    QTextTable *inner = cell.insertTable(1, 2);
    inner->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("n1"), plain());
    inner->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("n2"), plain());
    QTextCursor after(&w.doc);
    after.setPosition(inner->lastPosition() + 1);
    after.insertText(QStringLiteral("after"), plain());
    const char *const others[] = {"B", "C", "D"};
    for (int i = 0; i < 3; ++i)
        outer->cellAt((i + 1) / 2, (i + 1) % 2)
            .firstCursorPosition()
            .insertText(QString::fromLatin1(others[i]), plain());

    const QByteArray rtf = w.rtf();
    const std::string text = rtf.toStdString();
    const QByteArray outerRow
        = "\\trowd\\trgaph108" + kCellLines + "\\cellx4500" + kCellLines + "\\cellx9000";
    // The outer row's definition at its start and again before \row, the nested table's inside
    // \nesttableprops and sized to fit its cell; every paragraph names its depth.
    EXPECT_TRUE(rtf.contains(outerRow + "\\pard\\intbl\\itap1 A\\par")) << text;
    EXPECT_TRUE(rtf.contains("\\pard\\intbl\\itap2 n1\\nestcell n2\\nestcell \\pard\\intbl\\itap2"
                             "{\\*\\nesttableprops\\trowd\\trgaph108"
                             + kCellLines + "\\cellx2142" + kCellLines
                             + "\\cellx4284\\nestrow}{\\nonesttables\\par}"))
        << text;
    EXPECT_TRUE(rtf.contains("\\pard\\intbl\\itap1 after\\cell B\\cell {" + outerRow + "\\row}"))
        << text;
    EXPECT_EQ(rtf.count(outerRow), 4) << "two rows, each defined at its start and its end";

    QTextDocument again;
    again.setDefaultFont(w.doc.defaultFont());
    rtf::RtfReader::read(rtf, again);
    EXPECT_EQ(again.toPlainText(), w.doc.toPlainText());
    QTextCursor at = again.find(QStringLiteral("n2"));
    ASSERT_FALSE(at.isNull());
    const QTextTable *innerAgain = at.currentTable();
    ASSERT_NE(innerAgain, nullptr);
    EXPECT_EQ(innerAgain->columns(), 2);
    const auto *outerAgain = qobject_cast<const QTextTable *>(innerAgain->parentFrame());
    ASSERT_NE(outerAgain, nullptr);
    EXPECT_EQ(outerAgain->rows(), 2);
    EXPECT_EQ(outerAgain->columns(), 2);
    EXPECT_EQ(rtf::RtfWriter::write(again).toStdString(), text) << "the written form is stable";
}

} // namespace

namespace {

// The link of each character of the document's text, one entry per character.
QStringList linksOf(const QTextDocument &doc)
{
    QStringList links;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            for (int i = 0; i < it.fragment().length(); ++i)
                links.append(f.isAnchor() ? f.anchorHref() : QString());
        }
    }
    return links;
}

} // namespace

// Links as LibreOffice, Word and pandoc write them, read as links, written back as HYPERLINK
// fields and read again the same.
TEST(RtfLinks, HyperlinkFieldsBecomeLinksAndSurviveTheWriter)
{
    const struct
    {
        const char *writer;
        QByteArray rtf;
        QString text;
        QString target;
    } cases[] = {
        {"LibreOffice",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}see {\\field{\\*\\fldinst HYPERLINK "
         "\"https://example.org/a?b=1\" }{\\fldrslt {\\ul\\cf1 the site}}} now\\par}",
         QStringLiteral("see the site now"), QStringLiteral("https://example.org/a?b=1")},
        {"Word",
         "{\\rtf1\\ansi see {\\field{\\*\\fldinst {\\rtlch HYPERLINK \"mailto:ann@example.org\" }}"
         "{\\fldrslt {\\cs15\\ul the site}}}{ now}\\par}",
         QStringLiteral("see the site now"), QStringLiteral("mailto:ann@example.org")},
        {"pandoc",
         "{\\rtf1\\ansi see {\\field{\\*\\fldinst{HYPERLINK \"https://pandoc.org\"}}"
         "{\\fldrslt{\\ul\nthe site\n}}} now\\par}",
         QStringLiteral("see the site now"), QStringLiteral("https://pandoc.org")},
        {"Word, a bookmark in the document",
         "{\\rtf1\\ansi see {\\field{\\*\\fldinst HYPERLINK \\\\l \"intro\" }{\\fldrslt the site}}"
         " now\\par}",
         QStringLiteral("see the site now"), QStringLiteral("#intro")},
    };
    for (const auto &c : cases) {
        QTextDocument read;
        rtf::RtfReader::read(c.rtf, read);
        EXPECT_EQ(read.toPlainText().trimmed(), c.text) << c.writer;
        QStringList expected(4, QString());
        for (int i = 0; i < 8; ++i)
            expected.append(c.target);
        for (int i = 0; i < 4; ++i)
            expected.append(QString());
        QStringList links = linksOf(read);
        links = links.mid(0, expected.size());
        EXPECT_EQ(links, expected) << c.writer;

        const QByteArray written = rtf::RtfWriter::write(read);
        EXPECT_TRUE(written.contains("{\\field{\\*\\fldinst HYPERLINK ")) << written.constData();
        QTextDocument again;
        rtf::RtfReader::read(written, again);
        EXPECT_EQ(again.toPlainText(), read.toPlainText()) << c.writer;
        EXPECT_EQ(linksOf(again), linksOf(read)) << c.writer << "\n" << written.constData();
    }
}
