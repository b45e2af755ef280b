// Number formats written to ods: each code becomes a data style our reader turns back into the
// same code, cells carry the value type of their style, and LibreOffice shows our file as the
// grid does.
#include "OdsReader.h"
#include "OdsWriter.h"
#include "SheetFile.h"
#include "TestData.h"
#include "Workbook.h"
#include "ZipReader.h"

#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// The attributes of the first table cell of content.xml, and the data style elements by name.
struct WrittenCell
{
    QXmlStreamAttributes cell;
    QHash<QString, QString> dataStyles; // style:name -> element name
    int dataStyleCount = 0;
};

WrittenCell firstCell(const QByteArray &ods)
{
    WrittenCell written;
    QXmlStreamReader xml(
        ZipReader(ods, QStringLiteral("out.ods")).read(QStringLiteral("content.xml")));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.prefix() == QLatin1String("number") && xml.name().endsWith(u"-style")) {
            written.dataStyles.insert(
                xml.attributes().value(QLatin1String("style:name")).toString(),
                xml.name().toString());
            ++written.dataStyleCount;
        } else if (xml.qualifiedName() == QLatin1String("table:table-cell")
                   && written.cell.isEmpty()) {
            written.cell = xml.attributes();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return written;
}

struct Case
{
    const char *code;
    double value;
    const char *valueType;
    const char *dataStyle; // the element of the style the cell's style names
    const char *readBack; // null: the code itself
};

// Codes of every kind, with the value type their cells get; where our reader quotes literal
// text the code comes back in that spelling, which shows the same.
const Case cases[] = {
    {"0", 42, "float", "number-style", nullptr},
    {"0.000", 3.14159, "float", "number-style", nullptr},
    {"#,##0", 1234567, "float", "number-style", nullptr},
    {"#,##0.00", -1234.5, "float", "number-style", nullptr},
    {"#.##", 0.5, "float", "number-style", nullptr},
    {"0%", 0.125, "percentage", "percentage-style", nullptr},
    {"0.00%", 0.0625, "percentage", "percentage-style", nullptr},
    {"[$€-407] #,##0.00", 1234.5, "currency", "currency-style", "[$€] #,##0.00"},
    {"[$$]#,##0.00", -12, "currency", "currency-style", nullptr},
    {"0.00E+00", 12345.678, "float", "number-style", nullptr},
    {"##0.0E+0", 0.000123, "float", "number-style", nullptr},
    {"# ?/?", 1.25, "float", "number-style", nullptr},
    {"yyyy-mm-dd", 45351, "date", "date-style", nullptr},
    {"d mmmm yyyy", 45351, "date", "date-style", nullptr},
    {"dddd, mmm d", 45351, "date", "date-style", "dddd\", \"mmm d"},
    {"yyyy-mm-dd hh:mm:ss", 45351.75, "date", "date-style", nullptr},
    {"hh:mm", 0.5208333333333334, "time", "time-style", nullptr},
    {"h:mm AM/PM", 0.75, "time", "time-style", nullptr},
    {"mm:ss.00", 0.000123, "time", "time-style", nullptr},
    {"[h]:mm:ss", 1.5, "time", "time-style", nullptr},
    {"\"TRUE\";\"TRUE\";\"FALSE\"", 1, "boolean", "boolean-style", nullptr},
    {"@", 7, "float", "text-style", nullptr},
    {"0.00;[Red]-0.00", -3.5, "float", "number-style", nullptr},
    {"#,##0;(#,##0)", -1500, "float", "number-style", nullptr},
    {"0;-0;\"zero\"", 0, "float", "number-style", nullptr},
    {"0.0;-0.0;\"-\";\"[\"@\"]\"", -2, "float", "text-style", "0.0;-0.0;-;\"[\"@\"]\""},
    {"0.0 \"kg\"", 2.25, "float", "number-style", "0.0\" kg\""},
};

TEST(OdsNumberFormatExport, EveryCodeComesBackFromItsDataStyle)
{
    for (const Case &c : cases) {
        const QString code = QString::fromUtf8(c.code);
        SCOPED_TRACE(c.code);
        Workbook book;
        Worksheet &sheet = *book.worksheet();
        sheet.setValue(0, 0, c.value);
        CellFormat format;
        format.numberFormat = code;
        sheet.setFormat(0, 0, format);
        const QByteArray ods = OdsWriter::write(book);

        const WrittenCell written = firstCell(ods);
        EXPECT_EQ(written.cell.value(QLatin1String("office:value-type")),
                  QLatin1String(c.valueType));
        Workbook read;
        OdsReader::read(read, ods, QStringLiteral("out.ods"));
        const Worksheet &back = *read.worksheet();
        EXPECT_EQ(back.format(0, 0).numberFormat,
                  c.readBack ? QString::fromUtf8(c.readBack) : code);
        EXPECT_EQ(back.displayText(0, 0), sheet.displayText(0, 0));
        EXPECT_EQ(written.dataStyles.value(QStringLiteral("N1")), QLatin1String(c.dataStyle));
    }
}

TEST(OdsNumberFormatExport, ValuesOfTypedCellsReadBackUnchanged)
{
    const struct
    {
        const char *code;
        double value;
        const char *attribute;
        const char *text;
    } typed[] = {
        {"yyyy-mm-dd hh:mm", 45351.75, "office:date-value", "2024-02-29T18:00:00"},
        {"[h]:mm", 1.5, "office:time-value", "PT36H00M00S"},
        {"[h]:mm:ss", -0.25, "office:time-value", "-PT06H00M00S"},
        {"mm:ss.0", 0.5 / 86400, "office:time-value", "PT00H00M00.500S"},
        {"0.0%", 0.25, "office:value", "0.25"},
        {"[$€-407] #,##0.00", 9.99, "office:currency", "EUR"},
        {"[$£] #,##0", 5, "office:currency", "GBP"},
        {"\"TRUE\";\"TRUE\";\"FALSE\"", 0, "office:boolean-value", "false"},
        // Serials before March 1900 are numbers, as the two date systems disagree there.
        {"yyyy-mm-dd", 30, "office:value", "30"},
    };
    for (const auto &c : typed) {
        SCOPED_TRACE(c.code);
        Workbook book;
        book.worksheet()->setValue(0, 0, c.value);
        CellFormat format;
        format.numberFormat = QString::fromUtf8(c.code);
        book.worksheet()->setFormat(0, 0, format);
        const QByteArray ods = OdsWriter::write(book);
        EXPECT_EQ(firstCell(ods).cell.value(QLatin1String(c.attribute)), QLatin1String(c.text));
        Workbook read;
        OdsReader::read(read, ods, QStringLiteral("out.ods"));
        const QVariant value = read.worksheet()->value(0, 0);
        if (value.typeId() == QMetaType::Bool)
            EXPECT_EQ(value.toBool(), c.value != 0);
        else
            EXPECT_NEAR(value.toDouble(), c.value, 1e-9);
    }
}

TEST(OdsNumberFormatExport, CellsSharingACodeShareOneDataStyle)
{
    Workbook book;
    Worksheet &sheet = *book.worksheet();
    CellFormat percent;
    percent.numberFormat = QStringLiteral("0.0%");
    CellFormat boldPercent = percent;
    boldPercent.bold = true;
    CellFormat negative;
    negative.numberFormat = QStringLiteral("0;[Red]-0");
    for (int row = 0; row < 6; ++row) {
        sheet.setValue(row, 0, row / 10.0);
        sheet.setFormat(row, 0, row % 2 ? percent : boldPercent);
        sheet.setValue(row, 1, -row);
        sheet.setFormat(row, 1, negative);
    }
    // One style for the percentages, two for the code of two sections.
    EXPECT_EQ(firstCell(OdsWriter::write(book)).dataStyleCount, 3);
}

// Our ods of the fixture's number formats, as LibreOffice shows it: its csv of the file we
// wrote (tools/make-ods-export-fixtures) must match what the grid shows after reading our ods.
TEST(OdsNumberFormatExport, LibreOfficeShowsOurFileAsTheGridDoes)
{
    Workbook source;
    SheetFile::load(source, testDataPath(QStringLiteral("sheet/ods-export-formats.xlsx")));
    Workbook read;
    OdsReader::read(read, OdsWriter::write(source), QStringLiteral("out.ods"));
    QFile csv(testDataPath(QStringLiteral("sheet/ods-export-formats-libreoffice.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), source.worksheet()->usedRange().bottom() + 1);
    for (int row = 0; row < lines.size(); ++row) {
        QString expected = lines.at(row);
        expected.remove(u'\r');
        if (expected.startsWith(u'"') && expected.endsWith(u'"'))
            expected = expected.mid(1, expected.size() - 2)
                           .replace(QStringLiteral("\"\""), QStringLiteral("\""));
        EXPECT_EQ(read.worksheet()->displayText(row, 0), expected)
            << "row " << row + 1 << ", format "
            << read.worksheet()->format(row, 0).numberFormat.toStdString();
        EXPECT_EQ(read.worksheet()->format(row, 0).numberFormat.isEmpty(),
                  source.worksheet()->format(row, 0).numberFormat.isEmpty())
            << "row " << row + 1;
    }
}

} // namespace
