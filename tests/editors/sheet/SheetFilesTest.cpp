#include "AppError.h"
#include "OdsReader.h"
#include "OdsWriter.h"
#include "SheetDump.h"
#include "SheetFile.h"
#include "SheetIo.h"
#include "TestData.h"
#include "Workbook.h"
#include "ZipReader.h"
#include "ZipWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// A sheet using every kind of value and format the files carry.
void fillSample(Workbook &book)
{
    Worksheet &sheet = *book.worksheet();
    Workbook::UpdateGroup group(book);
    sheet.setCellInput(0, 0, QStringLiteral("Name"));
    sheet.setCellInput(0, 1, QStringLiteral("Amount"));
    sheet.setCellInput(1, 0, QStringLiteral("Crème brûlée, \"large\""));
    sheet.setCellInput(1, 1, QStringLiteral("12.5"));
    sheet.setCellInput(2, 0, QStringLiteral("line one\nline two"));
    sheet.setCellInput(2, 1, QStringLiteral("-0.001"));
    sheet.setCellInput(3, 1, QStringLiteral("=SUM(B2:B3)*2"));
    sheet.setCellInput(3, 2, QStringLiteral("=CONCATENATE(A1,\"!\")"));
    sheet.setCellInput(4, 3, QStringLiteral("1e+20"));
    // Longer than one record of the classic Excel format.
    sheet.setCellInput(7, 0, QString(20000, QChar(0x263A)) + QStringLiteral("end"));
    sheet.setCellInput(5, 0, QStringLiteral("  a || b ! 'c' [d] {e} <f>\ttab"));
    CellFormat title;
    title.fontName = QStringLiteral("DejaVu Serif");
    title.fontSize = 14;
    title.bold = true;
    title.hAlign = 2;
    title.vAlign = 1;
    title.background = 5;
    sheet.setFormat(0, 0, title);
    CellFormat boxed;
    boxed.italic = true;
    boxed.underline = true;
    boxed.strikeOut = true;
    boxed.hAlign = 3;
    boxed.vAlign = 3;
    boxed.border(BorderSide::North) = {true, LineStyle::Thin, 0};
    boxed.border(BorderSide::West) = {true, LineStyle::Medium, 2};
    boxed.border(BorderSide::East) = {true, LineStyle::Double, 0};
    boxed.border(BorderSide::South) = {true, LineStyle::Thin, 10};
    sheet.setFormat(1, 1, boxed);
    CellFormat centred;
    centred.vAlign = 2;
    centred.background = 21;
    sheet.setFormat(3, 1, centred);
    sheet.setFormat(6, 4, title); // a formatted empty cell
    sheet.setCellInput(8, 0, QStringLiteral("TRUE"));
    sheet.setCellInput(8, 1, QStringLiteral("=A9=FALSE"));
    sheet.setCellInput(9, 0, QStringLiteral("=DATE(2024,2,29)+TIME(6,30,0)"));
    CellFormat date;
    date.numberFormat = QStringLiteral("yyyy-mm-dd hh:mm:ss");
    sheet.setFormat(9, 0, date);
    sheet.setCellInput(9, 1, QStringLiteral("45351"));
    date.numberFormat = QStringLiteral("yyyy-mm-dd");
    sheet.setFormat(9, 1, date);
    sheet.setColumnWidth(0, 120);
    sheet.setRowHeight(2, 40);
}

void expectSameValues(const Worksheet &expected, const Worksheet &actual)
{
    const QRect used = expected.usedRange();
    for (int row = 0; row <= used.bottom(); ++row)
        for (int col = 0; col <= used.right(); ++col)
            EXPECT_EQ(actual.value(row, col), expected.value(row, col))
                << qPrintable(QStringLiteral("row %1 column %2").arg(row).arg(col));
}

void expectSameCells(const Workbook &expected, const Workbook &actual, bool bottom)
{
    const Worksheet &a = *expected.worksheet();
    const Worksheet &b = *actual.worksheet();
    expectSameValues(a, b);
    EXPECT_EQ(b.usedRange(), a.usedRange());
    for (const auto &[key, cell] : a.cells()) {
        const int row = Worksheet::rowOf(key);
        const int col = Worksheet::columnOf(key);
        const QString where = QStringLiteral("row %1 column %2").arg(row).arg(col);
        EXPECT_EQ(b.formula(row, col), cell.formula) << qPrintable(where);
        CellFormat format = a.format(row, col);
        if (!bottom && format.vAlign == 3)
            format.vAlign = 0;
        EXPECT_EQ(SheetDump::formatSummary(b.format(row, col)).toStdString(),
                  SheetDump::formatSummary(format).toStdString())
            << qPrintable(where);
    }
    for (int col : a.columnWidths().keys())
        EXPECT_NEAR(b.columnWidth(col), a.columnWidth(col), 1) << col;
    for (int row : a.rowHeights().keys())
        EXPECT_NEAR(b.rowHeight(row), a.rowHeight(row), 1) << row;
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(actual.palette().at(i), expected.palette().at(i));
}

struct RoundTrip
{
    const char *extension;
    bool keepsBottom; // in the classic Excel format bottom alignment is the default
};

class SheetFileRoundTrip : public testing::TestWithParam<RoundTrip>
{
};

TEST_P(SheetFileRoundTrip, KeepsValuesFormulasAndFormats)
{
    QTemporaryDir dir;
    const QString path
        = dir.filePath(QStringLiteral("book.") + QLatin1String(GetParam().extension));
    Workbook book;
    fillSample(book);
    ASSERT_DOUBLE_EQ(book.worksheet()->value(3, 1).toDouble(), 24.998);
    SheetFile::save(book, path);
    Workbook loaded;
    SheetFile::load(loaded, path);
    expectSameCells(book, loaded, GetParam().keepsBottom);
}

INSTANTIATE_TEST_SUITE_P(Formats, SheetFileRoundTrip,
                         testing::Values(RoundTrip {"xlsx", true}, RoundTrip {"ods", true},
                                         RoundTrip {"xls", false}));

class SheetFileValuesRoundTrip : public testing::TestWithParam<const char *>
{
};

TEST_P(SheetFileValuesRoundTrip, KeepsValuesAndFormulaResults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.") + QLatin1String(GetParam()));
    Workbook book;
    fillSample(book);
    SheetFile::save(book, path);
    Workbook loaded;
    SheetFile::load(loaded, path);
    expectSameValues(*book.worksheet(), *loaded.worksheet());
    EXPECT_TRUE(loaded.worksheet()->formula(3, 1).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Formats, SheetFileValuesRoundTrip,
                         testing::Values("csv", "wikitable_pipes"));

TEST(SheetFile, CsvReadsQuotesBomAndLineEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF"
               "a,\"b,c\",\"say \"\"hi\"\"\"\r\n"
               "1,,\"two\nlines\"\n"
               " 3.5 ,x\n");
    file.close();
    Workbook book;
    SheetFile::load(book, path);
    const Worksheet &sheet = *book.worksheet();
    EXPECT_EQ(sheet.value(0, 0), QStringLiteral("a"));
    EXPECT_EQ(sheet.value(0, 1), QStringLiteral("b,c"));
    EXPECT_EQ(sheet.value(0, 2), QStringLiteral("say \"hi\""));
    EXPECT_EQ(sheet.value(1, 0), 1.0);
    EXPECT_FALSE(sheet.value(1, 1).isValid());
    EXPECT_EQ(sheet.value(1, 2), QStringLiteral("two\nlines"));
    EXPECT_EQ(sheet.value(2, 0), 3.5);
    EXPECT_EQ(sheet.usedRange(), QRect(0, 0, 3, 3));
}

} // namespace

namespace {

// Loads one wiki table from text.
void loadWikitable(Workbook &book, const QByteArray &text)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.wikitable_pipes"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    SheetFile::load(book, path);
}

TEST(SheetFile, WikitableReadsHeadersAttributesAndLineBreaks)
{
    Workbook book;
    loadWikitable(book,
                  "{| class=\"wikitable\" style=\"x\"\n"
                  "|+ A caption\n"
                  "! Item !! Price\n"
                  "|-\n"
                  "| style=\"color:red\" | tea || 2.5\n"
                  "|-\n"
                  "| two<br/>lines\n"
                  "| <nowiki>a || b</nowiki>\n"
                  "|-\n"
                  "| first line\n"
                  "continued\n"
                  "|}\n");
    const Worksheet &sheet = *book.worksheet();
    EXPECT_EQ(sheet.value(0, 0), QStringLiteral("Item"));
    EXPECT_EQ(sheet.value(0, 1), QStringLiteral("Price"));
    EXPECT_EQ(sheet.value(1, 0), QStringLiteral("tea"));
    EXPECT_EQ(sheet.value(1, 1), 2.5);
    EXPECT_EQ(sheet.value(2, 0), QStringLiteral("two\nlines"));
    EXPECT_EQ(sheet.value(2, 1), QStringLiteral("a || b"));
    EXPECT_EQ(sheet.value(3, 0), QStringLiteral("first line\ncontinued"));
    EXPECT_EQ(sheet.usedRange(), QRect(0, 0, 2, 4));
}

} // namespace

namespace {

TEST(SheetFile, WikitableDecodesEntitiesAndBoldAndItalicMarks)
{
    const struct
    {
        const char *markup;
        const char *text;
        bool bold, italic;
    } cases[] = {
        {"Fish &amp; chips", "Fish & chips", false, false},
        {"&lt;b&gt; is &quot;bold&quot;", "<b> is \"bold\"", false, false},
        {"&#8364;5 &#x20AC;6 &#X41; &apos;", "€5 €6 A '", false, false},
        {"&unknown; & &amp &#xZZ; &#0;", "&unknown; & &amp &#xZZ; &#0;", false, false},
        {"'''Total'''", "Total", true, false},
        {"''note''", "note", false, true},
        {"'''''both'''''", "both", true, true},
        {"'''''both''' italic''", "both italic", false, true},
        {"a '''bold''' word", "a bold word", false, false},
        {"''''four'''", "'four", false, false},
        {"'''<nowiki>it's &amp; ''this''</nowiki>'''", "it's & ''this''", true, false},
        {"it's", "it's", false, false},
        {"'''12.5'''", "12.5", true, false},
        {"'''bold''' ''", "bold", true, false},
    };
    for (const auto &c : cases) {
        Workbook book;
        loadWikitable(book, QByteArray("{|\n|-\n| ") + c.markup + "\n|}\n");
        const Worksheet &sheet = *book.worksheet();
        EXPECT_EQ(SheetIo::valueText(sheet.value(0, 0)), QString::fromUtf8(c.text)) << c.markup;
        EXPECT_EQ(sheet.format(0, 0).bold, c.bold) << c.markup;
        EXPECT_EQ(sheet.format(0, 0).italic, c.italic) << c.markup;
    }
}

TEST(SheetFile, WikitableWritesEntitiesAndMarksItReadsBack)
{
    const struct
    {
        const char *text;
        bool bold, italic;
    } cells[] = {
        {"Fish & chips", false, false},
        {"<br /> &amp; </nowiki>", false, false},
        {"'''not bold'''", false, false},
        {"Total", true, false},
        {"note", false, true},
        {"it's both", true, true},
        {"5", true, false},
        {"x || y", false, true},
    };
    Workbook written;
    Worksheet &sheet = *written.worksheet();
    for (int row = 0; row < int(std::size(cells)); ++row) {
        sheet.setCellInput(row, 0, QString::fromUtf8(cells[row].text));
        CellFormat format;
        format.bold = cells[row].bold;
        format.italic = cells[row].italic;
        sheet.setFormat(row, 0, format);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.wikitable_pipes"));
    SheetFile::save(written, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray markup = file.readAll();
    EXPECT_TRUE(markup.contains("Fish &amp; chips")) << markup.constData();
    EXPECT_TRUE(markup.contains("&lt;br /&gt; &amp;amp;")) << markup.constData();
    EXPECT_TRUE(markup.contains("| '''Total'''\n")) << markup.constData();

    Workbook read;
    SheetFile::load(read, path);
    for (int row = 0; row < int(std::size(cells)); ++row) {
        const Worksheet &back = *read.worksheet();
        EXPECT_EQ(SheetIo::valueText(back.value(row, 0)), QString::fromUtf8(cells[row].text));
        EXPECT_EQ(back.format(row, 0).bold, cells[row].bold) << cells[row].text;
        EXPECT_EQ(back.format(row, 0).italic, cells[row].italic) << cells[row].text;
    }
}

} // namespace

namespace {

// The text-properties of every cell style in an ods file's content, by style name.
QHash<QString, QXmlStreamAttributes> textProperties(const QByteArray &ods)
{
    ZipReader zip(ods, QStringLiteral("out.ods"));
    QXmlStreamReader xml(zip.read(QStringLiteral("content.xml")));
    QHash<QString, QXmlStreamAttributes> styles;
    QString style;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.qualifiedName() == QLatin1String("style:style"))
            style = xml.attributes().value(QLatin1String("style:name")).toString();
        else if (xml.qualifiedName() == QLatin1String("style:text-properties"))
            styles.insert(style, xml.attributes());
    }
    return styles;
}

TEST(OdsFile, UnderlineCarriesItsLineForOtherPrograms)
{
    Workbook written;
    Worksheet &sheet = *written.worksheet();
    sheet.setCellInput(0, 0, QStringLiteral("under"));
    CellFormat under;
    under.underline = true;
    sheet.setFormat(0, 0, under);
    sheet.setCellInput(1, 0, QStringLiteral("bold"));
    CellFormat bold;
    bold.bold = true;
    sheet.setFormat(1, 0, bold);
    const QByteArray ods = OdsWriter::write(written);

    const QHash<QString, QXmlStreamAttributes> styles = textProperties(ods);
    ASSERT_EQ(styles.size(), 2);
    int underlined = 0;
    for (const QXmlStreamAttributes &a : styles) {
        if (!a.hasAttribute(QLatin1String("style:text-underline-style")))
            continue;
        ++underlined;
        EXPECT_EQ(a.value(QLatin1String("style:text-underline-style")), QLatin1String("solid"));
        EXPECT_EQ(a.value(QLatin1String("style:text-underline-width")), QLatin1String("auto"));
        EXPECT_EQ(a.value(QLatin1String("style:text-underline-color")),
                  QLatin1String("font-color"));
    }
    EXPECT_EQ(underlined, 1);

    Workbook read;
    OdsReader::read(read, ods, QStringLiteral("out.ods"));
    EXPECT_TRUE(read.worksheet()->format(0, 0).underline);
    EXPECT_FALSE(read.worksheet()->format(1, 0).underline);
    EXPECT_TRUE(read.worksheet()->format(1, 0).bold);
}

TEST(OdsFile, ReadsTheUnderlinesOtherProgramsWrite)
{
    const struct
    {
        const char *properties;
        bool underline;
    } cases[] = {
        {"style:text-underline-style='solid' style:text-underline-width='auto' "
         "style:text-underline-color='font-color'",
         true},
        {"style:text-underline-style='wave' style:text-underline-type='double'", true},
        {"style:text-underline-style='dotted'", true},
        {"style:text-underline-style='none'", false},
        {"style:text-underline-type='none' style:text-underline-style='solid'", false},
        {"fo:font-weight='bold'", false},
    };
    for (const auto &c : cases) {
        ZipWriter zip;
        zip.add(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet", true);
        zip.add(QStringLiteral("content.xml"),
                QByteArray("<office:document-content "
                           "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0' "
                           "xmlns:style='urn:oasis:names:tc:opendocument:xmlns:style:1.0' "
                           "xmlns:fo='urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0' "
                           "xmlns:table='urn:oasis:names:tc:opendocument:xmlns:table:1.0' "
                           "xmlns:text='urn:oasis:names:tc:opendocument:xmlns:text:1.0'>"
                           "<office:automatic-styles><style:style style:name='ce1' "
                           "style:family='table-cell'><style:text-properties ")
                    + c.properties
                    + "/></style:style></office:automatic-styles><office:body>"
                      "<office:spreadsheet><table:table table:name='T'><table:table-row>"
                      "<table:table-cell table:style-name='ce1' office:value-type='string'>"
                      "<text:p>x</text:p></table:table-cell></table:table-row></table:table>"
                      "</office:spreadsheet></office:body></office:document-content>");
        Workbook book;
        OdsReader::read(book, zip.finish(), QStringLiteral("in.ods"));
        EXPECT_EQ(book.worksheet()->format(0, 0).underline, c.underline) << c.properties;
    }
}

} // namespace
