// Spreadsheets written by other programs, all made from one openpyxl workbook: LibreOffice and
// Gnumeric converted it to their formats.
#include "CellError.h"
#include "SheetDump.h"
#include "SheetFile.h"
#include "TestData.h"
#include "Workbook.h"

#include <gtest/gtest.h>

namespace {

class OtherProgramsFile : public testing::TestWithParam<const char *>
{
};

TEST_P(OtherProgramsFile, LoadsTheSameValuesFormulasAndFormats)
{
    Workbook book;
    SheetFile::load(book, testDataPath(QStringLiteral("sheet/") + QLatin1String(GetParam())));
    const Worksheet &sheet = *book.worksheet();
    const struct
    {
        int row, col;
        QVariant value;
        const char *formula;
    } cells[] = {
        {0, 0, QStringLiteral("Name"), ""},
        {0, 1, QStringLiteral("Amount"), ""},
        {1, 0, QStringLiteral("Crème brûlée"), ""},
        {1, 1, 12.5, ""},
        {2, 0, QStringLiteral("x,y"), ""},
        {2, 1, -3.0, ""},
        {3, 1, 9.5, "SUM(B2:B3)"},
        {3, 2, 19.0, "B4*2"},
        {4, 0, QStringLiteral("under"), ""},
    };
    for (const auto &c : cells) {
        EXPECT_EQ(sheet.value(c.row, c.col), c.value) << c.row << "," << c.col;
        EXPECT_EQ(sheet.formula(c.row, c.col), QString::fromUtf8(c.formula))
            << c.row << "," << c.col;
    }
    EXPECT_EQ(sheet.usedRange().bottom(), 4);

    const CellFormat &title = sheet.format(0, 0);
    EXPECT_TRUE(title.bold);
    EXPECT_FALSE(title.italic);
    EXPECT_EQ(title.fontName, QStringLiteral("Arial"));
    EXPECT_EQ(title.fontSize, 14);
    EXPECT_EQ(title.hAlign, 2);
    EXPECT_EQ(title.vAlign, 1);
    EXPECT_EQ(title.background, 5); // yellow of the default palette
    EXPECT_TRUE(sheet.format(0, 1).italic);
    EXPECT_FALSE(sheet.format(0, 1).bold);

    EXPECT_EQ(SheetDump::formatSummary(sheet.format(1, 1)).section(QStringLiteral("borders="), 1),
              QStringLiteral("N:thin,W:medium:2,E:thin,S:double"));

    const CellFormat &under = sheet.format(4, 0);
    EXPECT_TRUE(under.underline);
    EXPECT_TRUE(under.strikeOut);
    EXPECT_FALSE(under.bold);
    EXPECT_EQ(under.hAlign, 3);
    EXPECT_EQ(under.vAlign, 2);
    EXPECT_EQ(sheet.format(4, 1).background, 7); // cyan

    EXPECT_GT(sheet.columnWidth(0), 100);
    EXPECT_NEAR(sheet.rowHeight(2), 40, 1); // 30 points
}

INSTANTIATE_TEST_SUITE_P(Fixtures, OtherProgramsFile,
                         testing::Values("openpyxl.xlsx", "libreoffice.xlsx", "libreoffice.ods",
                                         "libreoffice.xls", "gnumeric.xlsx", "gnumeric.ods",
                                         "gnumeric.xls"));

// A hand-made workbook with what liborcus is known to lose: absolute part names, inline and rich
// shared strings, <b val="0"/>, start/end borders, theme colours with a tint, shared formulas.
TEST(XlsxReader, ReadsWhatOtherReadersLose)
{
    Workbook book;
    SheetFile::load(book, testDataPath(QStringLiteral("sheet/handmade.xlsx")));
    const Worksheet &sheet = *book.worksheet();
    EXPECT_EQ(sheet.name, QStringLiteral("Handmade"));
    EXPECT_EQ(sheet.value(0, 0), QStringLiteral("inline"));
    EXPECT_EQ(sheet.value(0, 2), QStringLiteral("rich text"));
    EXPECT_EQ(sheet.value(1, 2), QVariant(true));
    EXPECT_EQ(sheet.value(2, 2), QVariant::fromValue(CellError {CellError::NA}));
    const QString formulas[]
        = {QStringLiteral("A$5*2+$A5"), QStringLiteral("A$5*2+$A6"), QStringLiteral("A$5*2+$A7")};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(sheet.formula(row, 1), formulas[row]);
        EXPECT_EQ(sheet.value(row, 1), 3.0 + row);
    }
    const CellFormat &format = sheet.format(0, 0);
    EXPECT_TRUE(format.italic);
    EXPECT_FALSE(format.bold);
    EXPECT_FALSE(format.underline);
    EXPECT_EQ(SheetDump::formatSummary(format).section(QStringLiteral("borders="), 1),
              QStringLiteral("N:medium,W:thin:2,E:double,S:thin"));
    ASSERT_GE(format.background, 0);
    EXPECT_EQ(book.palette().at(format.background).color, QColor(0x4F, 0x81, 0xBD));
    const CellFormat &tinted = sheet.format(1, 3);
    EXPECT_EQ(tinted.background, 15); // white darkened by half: gray
    EXPECT_EQ(tinted.hAlign, 2);
    EXPECT_EQ(tinted.vAlign, 2);
}

} // namespace
