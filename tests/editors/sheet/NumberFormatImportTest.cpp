// Number formats read from files: one xlsx in the 1904 date system with built-in and custom
// formats, saved again as xls and ods by LibreOffice and as xls by Gnumeric; the grid must show
// each cell as LibreOffice does, and dates on the same day.
#include "OdsNumberStyles.h"

#include "DateTime.h"
#include "SheetFile.h"
#include "TestData.h"
#include "Workbook.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// The lines of a one-column csv, quotes removed.
QStringList csvLines(const QString &name)
{
    QFile file(testDataPath(QStringLiteral("sheet/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (QString line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        line.remove(u'\r');
        if (line.startsWith(u'"') && line.endsWith(u'"'))
            line = line.mid(1, line.size() - 2);
        lines << line;
    }
    return lines;
}

class FormatsFile : public testing::TestWithParam<const char *>
{
};

TEST_P(FormatsFile, ShowsEveryCellAsLibreOffice)
{
    Workbook book;
    SheetFile::load(book, testDataPath(QStringLiteral("sheet/") + QLatin1String(GetParam())));
    const Worksheet &sheet = *book.worksheet();
    const QStringList expected = csvLines(QStringLiteral("formats-1904-libreoffice.csv"));
    ASSERT_EQ(expected.size(), 15);
    for (int row = 0; row < expected.size(); ++row)
        EXPECT_EQ(sheet.displayText(row, 0), expected.at(row))
            << "row " << row + 1 << ", format " << sheet.format(row, 0).numberFormat.toStdString();
}

TEST_P(FormatsFile, ReadsDatesOfThe1904SystemOnTheirDay)
{
    Workbook book;
    SheetFile::load(book, testDataPath(QStringLiteral("sheet/") + QLatin1String(GetParam())));
    const Worksheet &sheet = *book.worksheet();
    const double day = DateTime::serial(2024, 1, 31);
    const struct
    {
        int row;
        double value;
    } cells[] = {
        {2, day + 0.75},
        {8, day},
        {11, day + 0.5},
        // Times of day and durations are no dates: they keep their value.
        {4, 0.5},
        {12, 1.25},
        // Nor are numbers.
        {0, 1234.5},
    };
    for (const auto &cell : cells)
        EXPECT_DOUBLE_EQ(sheet.value(cell.row, 0).toDouble(), cell.value) << "row " << cell.row + 1;
}

INSTANTIATE_TEST_SUITE_P(Programs, FormatsFile,
                         testing::Values("formats-1904.xlsx", "formats-1904-libreoffice.xls",
                                         "formats-1904-libreoffice.ods",
                                         "formats-1904-gnumeric.xls"));

// What the grid shows of those cells survives the classic Excel format; dates stay on their day
// although the file written counts days from 1900.
TEST(NumberFormatExport, XlsKeepsEveryFormatItIsGiven)
{
    Workbook book;
    SheetFile::load(book, testDataPath(QStringLiteral("sheet/formats-1904.xlsx")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("formats.xls"));
    SheetFile::save(book, path);
    Workbook read;
    SheetFile::load(read, path);
    const QStringList expected = csvLines(QStringLiteral("formats-1904-libreoffice.csv"));
    ASSERT_EQ(expected.size(), 15);
    for (int row = 0; row < expected.size(); ++row) {
        EXPECT_EQ(read.worksheet()->displayText(row, 0), expected.at(row)) << "row " << row + 1;
        EXPECT_EQ(read.worksheet()->format(row, 0).numberFormat,
                  book.worksheet()->format(row, 0).numberFormat);
    }
}

// Data styles as other programs write them, and the code each becomes.
TEST(OdsNumberStylesTest, TurnsDataStylesIntoFormatCodes)
{
    const struct
    {
        const char *xml;
        const char *code;
    } cases[] = {
        {"<number:number-style style:name='s'><number:number number:min-integer-digits='1'/>"
         "</number:number-style>",
         ""},
        {"<number:number-style style:name='s'><number:number number:decimal-places='3' "
         "number:min-decimal-places='3' number:min-integer-digits='1' number:grouping='true'/>"
         "</number:number-style>",
         "#,##0.000"},
        {"<number:number-style style:name='s'><number:number number:decimal-places='2' "
         "number:min-decimal-places='0' number:min-integer-digits='0'/>"
         "</number:number-style>",
         "#.##"},
        {"<number:percentage-style style:name='s'><number:number number:decimal-places='1' "
         "number:min-integer-digits='1'/><number:text>%</number:text></number:percentage-style>",
         "0.0%"},
        {"<number:currency-style style:name='s'><number:currency-symbol number:language='de'>€"
         "</number:currency-symbol><number:text> </number:text><number:number "
         "number:decimal-places='2' number:min-integer-digits='1' number:grouping='true'/>"
         "</number:currency-style>",
         "[$€] #,##0.00"},
        {"<number:time-style style:name='s' number:truncate-on-overflow='false'><number:hours/>"
         "<number:text>:</number:text><number:minutes number:style='long'/><number:text>:"
         "</number:text><number:seconds number:style='long' number:decimal-places='1'/>"
         "</number:time-style>",
         "[h]:mm:ss.0"},
        {"<number:time-style style:name='s'><number:hours number:style='long'/><number:text> "
         "</number:text><number:am-pm/></number:time-style>",
         "hh AM/PM"},
        {"<number:date-style style:name='s'><number:day-of-week number:style='long'/>"
         "<number:text>, </number:text><number:day/><number:text> </number:text><number:month "
         "number:textual='true'/><number:text> '</number:text><number:year/></number:date-style>",
         "dddd\", \"d mmm 'yy"},
        {"<number:boolean-style style:name='s'><number:boolean/></number:boolean-style>",
         "\"TRUE\";\"TRUE\";\"FALSE\""},
        {"<number:number-style style:name='s'><number:scientific-number "
         "number:decimal-places='1' number:min-integer-digits='1' number:min-exponent-digits='1' "
         "number:exponent-interval='3'/></number:number-style>",
         "##0.0E+0"},
        {"<number:number-style style:name='s'><number:fraction number:min-integer-digits='0' "
         "number:min-numerator-digits='1' number:min-denominator-digits='2'/>"
         "</number:number-style>",
         "# ?/??"},
        {"<number:number-style style:name='s'><number:number number:decimal-places='0' "
         "number:min-integer-digits='1'/><number:text> \"kg\"</number:text>"
         "</number:number-style>",
         "0 \\\"\"kg\"\\\""},
        {"<number:text-style style:name='s'><number:text>(</number:text><number:text-content/>"
         "<number:text>)</number:text></number:text-style>",
         "(@)"},
        // A negative section in red, the positive one applied by a condition.
        {"<number:number-style style:name='sP0' style:volatile='true'><number:number "
         "number:decimal-places='2' number:min-integer-digits='1'/></number:number-style>"
         "<number:number-style style:name='s'><style:text-properties fo:color='#ff0000'/>"
         "<number:text>-</number:text><number:number number:decimal-places='2' "
         "number:min-integer-digits='1'/><style:map style:condition='value()&gt;=0' "
         "style:apply-style-name='sP0'/></number:number-style>",
         "0.00;[Red]-0.00"},
        // Positive, negative and zero sections and the text one.
        {"<number:number-style style:name='a'><number:number number:decimal-places='0' "
         "number:min-integer-digits='1'/></number:number-style>"
         "<number:number-style style:name='b'><number:text>(</number:text><number:number "
         "number:decimal-places='0' number:min-integer-digits='1'/><number:text>)</number:text>"
         "</number:number-style>"
         "<number:number-style style:name='c'><number:text>-</number:text>"
         "</number:number-style>"
         "<number:text-style style:name='s'><number:text-content/>"
         "<style:map style:condition='value() &gt; 0' style:apply-style-name='a'/>"
         "<style:map style:condition='value() &lt; 0' style:apply-style-name='b'/>"
         "<style:map style:condition='value() = 0' style:apply-style-name='c'/>"
         "</number:text-style>",
         "0;(0);-;@"},
    };
    for (const auto &c : cases) {
        OdsNumberStyles styles;
        QXmlStreamReader xml(
            QStringLiteral("<r xmlns:number='urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0' "
                           "xmlns:style='urn:oasis:names:tc:opendocument:xmlns:style:1.0' "
                           "xmlns:fo='urn:oasis:names:tc:opendocument:xmlns:"
                           "xsl-fo-compatible:1.0'>")
            + QString::fromUtf8(c.xml) + QStringLiteral("</r>"));
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement
                && OdsNumberStyles::isDataStyle(xml))
                styles.read(xml);
        ASSERT_FALSE(xml.hasError()) << c.xml;
        EXPECT_EQ(styles.code(QStringLiteral("s")), QString::fromUtf8(c.code)) << c.xml;
    }
}

} // namespace
