// The writer speaks RichEdit's dialect, which every RTF reader (and the word count and macro
// expansion that rewrite RTF source) relies on.
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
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
    QTextCursor cursor{&doc};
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
        {QStringLiteral("\u0416x"), "\\u1046?x"},
        {QStringLiteral("\U0001F600"), "\\u-10179?\\u-8704?"},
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
    EXPECT_TRUE(rtf.contains("\\fs21 small \\fs24\\cf1\\highlight2\\b red\\cf0\\highlight0\\b0  back"))
            << rtf.toStdString();
}

TEST(RtfWriter, WritesBulletsAsPnGroupsWithSymbolFont)
{
    WriterDoc w;
    QTextListFormat list;
    list.setStyle(QTextListFormat::ListDisc);
    w.cursor.insertText(QStringLiteral("first"), plain());
    QTextList *textList = w.cursor.createList(list);
    w.cursor.insertBlock();
    w.cursor.insertText(QStringLiteral("second"), plain());
    textList->add(w.cursor.block());
    const QByteArray rtf = w.rtf();
    EXPECT_TRUE(rtf.contains("{\\f1\\fnil\\fcharset2 Symbol;}")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0"
                             "{\\pntxtb\\'B7}}"))
            << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\par\r\n{\\pntext\\f1\\'B7\\tab}second")) << rtf.toStdString();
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
    EXPECT_TRUE(once.contains("\\pard\\intbl A1\\cell B1\\cell \\row")) << once.toStdString();
    EXPECT_EQ(again.toPlainText(), QStringLiteral("before\nA1\nB1\nA2\nB2\nafter"));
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
