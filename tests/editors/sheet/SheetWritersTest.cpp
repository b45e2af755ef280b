// Every writer over every workbook other programs gave us, and the sheet names Excel refuses.
#include "CellError.h"
#include "ExcelSheetNames.h"
#include "OdsBytes.h"
#include "SheetFile.h"
#include "TestData.h"
#include "Workbook.h"
#include "XlsWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Reads and writes with every format each fixture of tests/data/sheet; the AddressSanitizer
// build (with freed memory filled, see FreedMemoryFill.cpp) catches what a writer does wrong
// with memory, also inside the libraries it calls.
TEST(SheetWriters, WriteEveryFixtureInEveryFormat)
{
    const QDir fixtures(testDataPath(QStringLiteral("sheet")));
    const QStringList files = fixtures.entryList(
        {QStringLiteral("*.xlsx"), QStringLiteral("*.ods"), QStringLiteral("*.xls")}, QDir::Files);
    ASSERT_GT(files.size(), 20);
    QTemporaryDir dir;
    int written = 0;
    for (const QString &file : files) {
        Workbook book;
        try {
            SheetFile::load(book, fixtures.filePath(file));
        } catch (const std::exception &) {
            continue; // a fixture of a format we refuse (Excel 95)
        }
        ++written;
        for (const char *extension : {"xlsx", "ods", "xls", "csv", "wikitable_pipes"}) {
            const QString out = dir.filePath(QStringLiteral("out.") + QLatin1String(extension));
            try {
                SheetFile::save(book, out);
            } catch (const std::exception &error) {
                // Only the classic format may refuse, for cells beyond its sheet.
                EXPECT_EQ(QLatin1String(extension), QLatin1String("xls"))
                    << qPrintable(file) << ": " << error.what();
                continue;
            }
            Workbook back;
            SheetFile::load(back, out);
            EXPECT_EQ(back.worksheets().size(),
                      QLatin1String(extension) == QLatin1String("xlsx")
                              || QLatin1String(extension) == QLatin1String("ods")
                              || QLatin1String(extension) == QLatin1String("xls")
                          ? book.worksheets().size()
                          : 1)
                << qPrintable(file) << " as " << extension;
        }
    }
    EXPECT_EQ(written, files.size() - 1);
}

TEST(SheetWriters, SheetNamesAreMadeValidAndUniqueForExcel)
{
    const struct
    {
        const char *name;
        const char *excel;
    } cases[] = {
        {"Data", "Data"},
        {"'file:///tmp/other.ods'#$Sheet1", "file____tmp_other.ods'#$Sheet1"},
        {"Budget'", "Budget"},
        {"''", "Sheet"},
        {"", "Sheet2"},
        {"a[b]:c*d?e/f\\g", "a_b__c_d_e_f_g"},
        {"A name longer than thirty-one characters", "A name longer than thirty-one c"},
        {"DATA", "DATA3"}, // Excel tells names apart without regard to case
        {"data2", "data2"}, // a valid name is kept, and a mended one never takes it
        {"A name longer than thirty-one characters, again", "A name longer than thirty-one 2"},
    };
    Workbook book;
    book.worksheet()->name = QString::fromUtf8(cases[0].name);
    for (size_t i = 1; i < std::size(cases); ++i)
        book.addWorksheet(QStringLiteral("placeholder"))->name = QString::fromUtf8(cases[i].name);
    const QStringList names = ExcelSheetNames::of(book);
    ASSERT_EQ(names.size(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(names.at(i), QString::fromUtf8(cases[i].excel)) << cases[i].name;
}

// LibreOffice keeps the cells another file gave to a formula in a hidden sheet named after that
// file, a name Excel refuses: saving as xlsx (as the notebook does) or xls still works, and
// formulas follow the mended names.
QByteArray odsWithLinkSheet()
{
    return odsWithTables(
        "<table:table table:name=\"Sheet1\"><table:table-row>"
        "<table:table-cell office:value-type=\"float\" office:value=\"2\"/>"
        "<table:table-cell table:formula=\"of:=[$'Old:data'.A1]*[.A1]\" "
        "office:value-type=\"float\" office:value=\"14\"/>"
        "</table:table-row></table:table>"
        "<table:table table:name=\"Old:data\"><table:table-row>"
        "<table:table-cell office:value-type=\"float\" office:value=\"7\"/>"
        "</table:table-row></table:table>"
        "<table:table table:name=\"'file:///tmp/other.ods'#$Sheet1\" table:display=\"false\">"
        "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"42\"/>"
        "</table:table-row></table:table>");
}

TEST(SheetWriters, AWorkbookWithSheetNamesExcelRefusesIsSavedAndKeepsItsFormulas)
{
    QTemporaryDir dir;
    QFile ods(dir.filePath(QStringLiteral("links.ods")));
    ASSERT_TRUE(ods.open(QIODevice::WriteOnly));
    ods.write(odsWithLinkSheet());
    ods.close();
    Workbook book;
    SheetFile::load(book, ods.fileName());
    ASSERT_EQ(book.worksheets().size(), 3);
    ASSERT_EQ(book.worksheet(0)->formula(0, 1), QStringLiteral("'Old:data'!A1*A1"));
    for (const char *extension : {"xlsx", "xls"}) {
        const QString path = dir.filePath(QStringLiteral("out.") + QLatin1String(extension));
        SheetFile::save(book, path);
        Workbook back;
        SheetFile::load(back, path);
        ASSERT_EQ(back.worksheets().size(), 3) << extension;
        EXPECT_EQ(back.worksheet(1)->name, QStringLiteral("Old_data")) << extension;
        EXPECT_EQ(back.worksheet(2)->name, QStringLiteral("file____tmp_other.ods'#$Sheet1"))
            << extension;
        EXPECT_EQ(back.worksheet(2)->value(0, 0), QVariant(42.0)) << extension;
        EXPECT_EQ(back.worksheet(0)->formula(0, 1), QStringLiteral("Old_data!A1*A1")) << extension;
        back.recalculate();
        EXPECT_EQ(back.worksheet(0)->value(0, 1), QVariant(14.0)) << extension;
    }
    // The workbook itself keeps its names.
    EXPECT_EQ(book.worksheet(1)->name, QStringLiteral("Old:data"));
}

// csv carries the cells as the grid shows them, numbers in full: what Calc writes by default.
TEST(SheetWriters, CsvWritesNumbersInFullAndCellsAsShown)
{
    Workbook book;
    Worksheet &sheet = *book.worksheet();
    const struct
    {
        QVariant value;
        const char *format;
        const char *written;
    } cases[] = {
        {100000.0, "", "100000"},
        {1234567890123.0, "", "1234567890123"},
        {0.000125, "", "0.000125"},
        {-2.5, "General", "-2.5"},
        {1e22, "", "1e+22"},
        {45351.0, "yyyy-mm-dd", "2024-02-29"},
        {45351.25, "yyyy-mm-dd hh:mm:ss", "2024-02-29 06:00:00"},
        {0.125, "0.0%", "12.5%"},
        {QStringLiteral("0012"), "", "0012"},
    };
    int row = 0;
    for (const auto &c : cases) {
        sheet.setValue(row, 0, c.value);
        CellFormat format;
        format.numberFormat = QString::fromLatin1(c.format);
        sheet.setFormat(row++, 0, format);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shown.csv"));
    SheetFile::save(book, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    row = 0;
    for (const auto &c : cases)
        EXPECT_EQ(lines.value(row++).trimmed().toStdString(), c.written);
    // Dates come back as dates.
    Workbook back;
    SheetFile::load(back, path);
    EXPECT_EQ(back.worksheet()->value(5, 0), QVariant(45351.0));
    EXPECT_EQ(back.worksheet()->value(6, 0), QVariant(45351.25));
    EXPECT_EQ(back.worksheet()->displayText(6, 0), QStringLiteral("2024-02-29 06:00:00"));
}

// A number that is none (NaN) in a classic Excel file becomes the error #NUM!, which every
// format writes, never the text "NAN" other programs cannot read as a number.
TEST(SheetWriters, NotANumberReadFromAFileIsAnError)
{
    Workbook book;
    book.worksheet()->setValue(0, 0, 1234.5678);
    book.worksheet()->setValue(1, 0, 2.0);
    QByteArray xls = XlsWriter::write(book);
    double value = 1234.5678;
    const QByteArray number(reinterpret_cast<const char *>(&value), sizeof value);
    const qsizetype at = xls.indexOf(number);
    ASSERT_GE(at, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    xls.replace(at, sizeof nan, QByteArray(reinterpret_cast<const char *>(&nan), sizeof nan));
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("nan.xls")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xls);
    file.close();
    Workbook read;
    SheetFile::load(read, file.fileName());
    const QVariant error = QVariant::fromValue(CellError {CellError::Num});
    EXPECT_EQ(read.worksheet()->value(0, 0), error);
    for (const char *extension : {"xlsx", "ods", "csv"}) {
        const QString path = dir.filePath(QStringLiteral("out.") + QLatin1String(extension));
        SheetFile::save(read, path);
        Workbook back;
        SheetFile::load(back, path);
        EXPECT_EQ(back.worksheet()->value(0, 0), error) << extension;
        EXPECT_EQ(back.worksheet()->value(1, 0), QVariant(2.0)) << extension;
    }
}

} // namespace
