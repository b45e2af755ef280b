// Sheets as large as xlsx and ods allow, 1,048,576 rows by 16,384 columns, with cells in their
// four corners: written by LibreOffice and Gnumeric, and ours as those programs read them back
// (tools/make-large-sheet-fixtures). Only the cells that hold something take memory.
#include "AppError.h"
#include "SheetFile.h"
#include "SheetRecord.h"
#include "SheetText.h"
#include "TestData.h"
#include "Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int kLastRow = 1048575;
constexpr int kLastColumn = 16383;

// The corners and the formula over them, as every fixture holds them.
void expectCorners(const Worksheet &sheet)
{
    EXPECT_EQ(sheet.cells().size(), 5u);
    EXPECT_EQ(sheet.value(0, 0), QStringLiteral("first"));
    EXPECT_EQ(sheet.value(0, kLastColumn), QVariant(34.0));
    EXPECT_EQ(sheet.value(kLastRow, 0), QVariant(8.0));
    EXPECT_EQ(sheet.value(kLastRow, kLastColumn), QStringLiteral("last"));
    EXPECT_EQ(sheet.formula(2, 2), QStringLiteral("SUM(XFD1,A1048576,XFD1048576)"));
    EXPECT_EQ(sheet.value(2, 2), QVariant(42.0));
    EXPECT_EQ(sheet.usedRange(), QRect(0, 0, kLastColumn + 1, kLastRow + 1));
}

class LargeSheetFile : public testing::TestWithParam<const char *>
{
};

TEST_P(LargeSheetFile, OpensWithItsCornersAndKeepsThemThroughOurFiles)
{
    Workbook book;
    SheetFile::load(book, testDataPath(QStringLiteral("sheet/") + QLatin1String(GetParam())));
    SCOPED_TRACE(GetParam());
    expectCorners(*book.worksheet());
    // The formula is worked out again from the far cells.
    book.worksheet()->setCellInput(kLastRow, 0, QStringLiteral("9"));
    EXPECT_EQ(book.worksheet()->value(2, 2), QVariant(43.0));
    book.worksheet()->setCellInput(kLastRow, 0, QStringLiteral("8"));

    QTemporaryDir dir;
    for (const char *extension : {"xlsx", "ods"}) {
        const QString path = dir.filePath(QStringLiteral("large.") + QLatin1String(extension));
        SheetFile::save(book, path);
        // Empty rows and columns are written as counts, not a million elements.
        EXPECT_LT(QFileInfo(path).size(), 64 * 1024) << extension;
        Workbook back;
        SheetFile::load(back, path);
        SCOPED_TRACE(extension);
        expectCorners(*back.worksheet());
    }
    // The note's own record of the sheet too.
    Workbook fromRecord;
    SheetRecord::decode(fromRecord, SheetRecord::encode(book));
    expectCorners(*fromRecord.worksheet());
}

INSTANTIATE_TEST_SUITE_P(Programs, LargeSheetFile,
                         testing::Values("large-libreoffice.xlsx", "large-libreoffice.ods",
                                         "large-gnumeric.xlsx",
                                         "large-ours-xlsx-by-libreoffice.ods",
                                         "large-ours-ods-by-libreoffice.xlsx",
                                         "large-ours-xlsx-by-gnumeric.xlsx"),
                         [](const auto &info) {
                             QString name = QString::fromLatin1(info.param);
                             return name.replace(u'-', u'_').replace(u'.', u'_').toStdString();
                         });

TEST(LargeSheet, AnXlsExportBeyondItsLimitsNamesTheFirstCellAndWritesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.xls"));
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("kept");
    existing.close();

    struct Case
    {
        QPoint cell; // x column, y row
        const char *named;
    };
    const Case cases[] = {
        {{256, 0}, "Cell IW1 lies"},
        {{0, 65536}, "Cell A65537 lies"},
        {{kLastColumn, kLastRow}, "Cell XFD1048576 lies"},
    };
    for (const Case &c : cases) {
        Workbook book;
        book.worksheet()->setCellInput(0, 0, QStringLiteral("inside"));
        book.worksheet()->setCellInput(c.cell.y(), c.cell.x(), QStringLiteral("outside"));
        try {
            SheetFile::save(book, path);
            ADD_FAILURE() << c.named << ": saved";
        } catch (const AppError &error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(c.named)))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QLatin1String("65,536 rows and 256 columns")))
                << error.message().toStdString();
        }
    }
    // Several cells beyond: the first by row and the count of the others.
    Workbook book;
    SheetFile::load(book, testDataPath(QStringLiteral("sheet/large-libreoffice.xlsx")));
    try {
        SheetFile::save(book, path);
        ADD_FAILURE() << "saved";
    } catch (const AppError &error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("Cell XFD1 and 2 more lie")))
            << error.message().toStdString();
    }
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("kept"));
    existing.close();

    // The last cell that fits is written, and empty columns sized beyond the limit are left out.
    Workbook fits;
    fits.worksheet()->setCellInput(65535, 255, QStringLiteral("corner"));
    fits.worksheet()->setColumnWidth(300, 80);
    SheetFile::save(fits, path);
    Workbook back;
    SheetFile::load(back, path);
    EXPECT_EQ(back.worksheet()->value(65535, 255), QStringLiteral("corner"));
}

TEST(LargeSheet, TextOfFarApartCellsLeavesOutTheEmptyRowsAndColumns)
{
    Workbook near;
    near.worksheet()->setCellInput(0, 0, QStringLiteral("a"));
    near.worksheet()->setCellInput(2, 1, QStringLiteral("b"));
    EXPECT_EQ(SheetText::rows(SheetRecord::encode(near)),
              (QList<QStringList> {{"a", ""}, {"", ""}, {"", "b"}}));

    Workbook far;
    SheetFile::load(far, testDataPath(QStringLiteral("sheet/large-libreoffice.xlsx")));
    const QByteArray record = SheetRecord::encode(far);
    EXPECT_EQ(SheetText::rows(record),
              (QList<QStringList> {{"first", "", "34"}, {"", "42", ""}, {"8", "", "last"}}));
    EXPECT_EQ(SheetText::cellTexts(record), (QStringList {"first", "34", "42", "8", "last"}));
}

TEST(LargeSheet, PlainFormatsEndEachRowAtItsLastCellWhenPaddingWouldBeHuge)
{
    Workbook book;
    SheetFile::load(book, testDataPath(QStringLiteral("sheet/large-libreoffice.xlsx")));
    QTemporaryDir dir;
    for (const char *extension : {"csv", "wikitable_pipes"}) {
        SCOPED_TRACE(extension);
        const QString path = dir.filePath(QStringLiteral("large.") + QLatin1String(extension));
        SheetFile::save(book, path);
        // Padding every row to column XFD would take 17 GB; a line per row takes a few MB.
        EXPECT_LT(QFileInfo(path).size(), 8 * 1024 * 1024);
        Workbook back;
        SheetFile::load(back, path);
        const Worksheet &sheet = *back.worksheet();
        EXPECT_EQ(sheet.value(0, 0), QStringLiteral("first"));
        EXPECT_EQ(sheet.value(0, kLastColumn), QVariant(34.0));
        EXPECT_EQ(sheet.value(2, 2), QVariant(42.0));
        EXPECT_EQ(sheet.value(kLastRow, kLastColumn), QStringLiteral("last"));
    }

    // A sheet of ordinary size still writes every row as wide as the table.
    Workbook small;
    small.worksheet()->setCellInput(0, 0, QStringLiteral("a"));
    small.worksheet()->setCellInput(1, 2, QStringLiteral("b"));
    const QString path = dir.filePath(QStringLiteral("small.csv"));
    SheetFile::save(small, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("a,,\r\n,,b\r\n"));
}

} // namespace
