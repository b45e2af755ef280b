// Damaged, hostile and oversized spreadsheets: a clear error, the workbook as it was, bounded
// time and memory.
#include "AppError.h"
#include "CellError.h"
#include "OdsBytes.h"
#include "SheetFile.h"
#include "TestData.h"
#include "Workbook.h"
#include "ZipWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QByteArray xlsxWithSheet(const QByteArray &sheetData)
{
    ZipWriter zip;
    zip.add(QStringLiteral("[Content_Types].xml"), "<Types/>");
    zip.add(QStringLiteral("xl/workbook.xml"),
            "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
            "relationships\"><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>");
    zip.add(QStringLiteral("xl/_rels/workbook.xml.rels"),
            "<Relationships><Relationship Id=\"rId1\" Type=\"worksheet\" "
            "Target=\"worksheets/sheet1.xml\"/></Relationships>");
    zip.add(QStringLiteral("xl/worksheets/sheet1.xml"),
            "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>");
    return zip.finish();
}

QByteArray odsWithTable(const QByteArray &table)
{
    return odsWithTables("<table:table table:name=\"T\">" + table + "</table:table>");
}

struct BadFile
{
    const char *name;
    std::function<QByteArray()> bytes;
    const char *messagePart;
};

TEST(SheetBadInput, FailedLoadsKeepTheWorkbookAndSayWhy)
{
    const QByteArray goodXlsx = [] {
        QFile file(testDataPath(QStringLiteral("sheet/openpyxl.xlsx")));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    const QByteArray goodXls = [] {
        QFile file(testDataPath(QStringLiteral("sheet/libreoffice.xls")));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    // The first LABELSST record (type 0x00FD, 10 bytes) with another length.
    const auto labelLength = [&](quint16 length) {
        QByteArray bytes = goodXls;
        const qsizetype at = bytes.indexOf(QByteArray("\xFD\x00\x0A\x00", 4));
        bytes[at + 2] = char(length & 0xFF);
        bytes[at + 3] = char(length >> 8);
        return bytes;
    };
    const BadFile cases[] = {
        {"truncated.xlsx", [&] { return goodXlsx.left(goodXlsx.size() / 2); }, "damaged"},
        {"long-record.xls", [&] { return labelLength(11); }, "damaged"},
        {"short-record.xls", [&] { return labelLength(4); }, "damaged"},
        {"record-past-the-end.xls", [&] { return labelLength(8000); }, "damaged"},
        {"truncated.xls", [&] { return goodXls.left(goodXls.size() - 1500); }, "damaged"},
        {"truncated.ods",
         [] {
             const QByteArray ods = odsWithTable("<table:table-row/>");
             return ods.left(ods.size() - 30);
         },
         "damaged"},
        {"noise.xlsx", [] { return QByteArray(5000, 'x'); }, "not a zip container"},
        // One row or column past the largest sheet, that of xlsx and ods.
        {"beyond-last-row.xlsx",
         [] { return xlsxWithSheet("<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>"); },
         "too large"},
        {"beyond-last-row.ods",
         [] {
             return odsWithTable("<table:table-row table:number-rows-repeated=\"1048577\">"
                                 "<table:table-cell office:value-type=\"float\" "
                                 "office:value=\"1\"/></table:table-row>");
         },
         "too large"},
        {"beyond-last-row.csv", [] { return QByteArray(1048576, '\n') + "1\n"; }, "too large"},
        {"beyond-last-column.xlsx",
         [] { return xlsxWithSheet("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"); },
         "column 16385"},
        // A few hundred bytes asking for sixteen million cells by repeating them.
        {"repeated-cells.ods",
         [] {
             return odsWithTable("<table:table-row table:number-rows-repeated=\"1000\">"
                                 "<table:table-cell table:number-columns-repeated=\"16384\" "
                                 "office:value-type=\"float\" office:value=\"1\"/>"
                                 "</table:table-row>");
         },
         "more than 10,000,000 cells"},
        {"badxml.xlsx", [] { return xlsxWithSheet("<row><c r=\"A1\"><v>1</c></row>"); },
         "not well-formed"},
        {"biff4.xls", [] { return QByteArray::fromHex("0904060000001000000000000000"); },
         "Excel 2.x to 4.0"},
        {"text.xls", [] { return QByteArray("Name\tAmount\n"); }, "not an Excel 97-2003"},
        {"notes.txt", [] { return QByteArray("a,b\n"); }, "not a spreadsheet file"},
    };
    for (const BadFile &c : cases) {
        QTemporaryDir dir;
        const QString path = writeFile(dir, QString::fromUtf8(c.name), c.bytes());
        Workbook book;
        book.worksheet()->setCellInput(0, 0, QStringLiteral("kept"));
        try {
            SheetFile::load(book, path);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const AppError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.messagePart)))
                << c.name << ": " << error.message().toStdString();
        }
        EXPECT_EQ(book.worksheet()->value(0, 0), QStringLiteral("kept")) << c.name;
        EXPECT_EQ(book.worksheet()->usedRange(), QRect(0, 0, 1, 1)) << c.name;
    }
}

TEST(SheetBadInput, Excel95WorkbookIsRefusedByName)
{
    Workbook book;
    try {
        SheetFile::load(book, testDataPath(QStringLiteral("sheet/gnumeric-excel95.xls")));
        ADD_FAILURE() << "loaded";
    } catch (const AppError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("BIFF5")))
            << error.message().toStdString();
    }
}

TEST(SheetBadInput, HugeTextAndSelfReferenceGiveSaneResults)
{
    QTemporaryDir dir;
    const QString csv = writeFile(dir, QStringLiteral("big.csv"),
                                  "\"" + QByteArray(10 * 1024 * 1024, 'y') + "\",2\n");
    Workbook book;
    SheetFile::load(book, csv);
    EXPECT_EQ(book.worksheet()->value(0, 0).toString().size(), Worksheet::MaxTextLength);
    EXPECT_EQ(book.worksheet()->value(0, 1), 2.0);

    const QString xlsx = writeFile(dir, QStringLiteral("loop.xlsx"),
                                   xlsxWithSheet("<row r=\"1\"><c r=\"A1\"><f>A1+1</f><v>5</v></c>"
                                                 "<c r=\"B1\"><f>A1*2</f></c></row>"));
    SheetFile::load(book, xlsx);
    EXPECT_EQ(book.worksheet()->formula(0, 0), QStringLiteral("A1+1"));
    const QVariant error = QVariant::fromValue(CellError {CellError::Ref});
    EXPECT_EQ(book.worksheet()->value(0, 0), error);
    EXPECT_EQ(book.worksheet()->value(0, 1), error);
}

TEST(SheetBadInput, FailedSaveLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("old.xlsx"), "old bytes");
    Workbook book;
    book.worksheet()->setCellInput(0, 0, QStringLiteral("new"));
    EXPECT_THROW(SheetFile::save(book, dir.filePath(QStringLiteral("missing/dir/x.ods"))),
                 AppError);
    EXPECT_THROW(SheetFile::save(book, dir.filePath(QStringLiteral("x.doc"))), AppError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x.doc"))));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old bytes"));
}

} // namespace

namespace {

// Flipped bytes and cut files: an error or a workbook, never a crash (the tests run with the
// address and undefined-behaviour sanitizers).
TEST(SheetBadInput, RandomDamageNeverCrashes)
{
    const char *const fixtures[]
        = {"openpyxl.xlsx", "libreoffice.ods", "libreoffice.xls", "gnumeric.xls", "handmade.xlsx"};
    QTemporaryDir dir;
    quint32 seed = 12345;
    const auto random = [&seed](quint32 below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    for (const char *name : fixtures) {
        QFile file(testDataPath(QStringLiteral("sheet/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray original = file.readAll();
        const QString suffix = QFileInfo(QLatin1String(name)).suffix();
        for (int round = 0; round < 40; ++round) {
            QByteArray damaged = original;
            if (round % 4 == 0)
                damaged.truncate(random(quint32(original.size())));
            const int flips = 1 + int(random(8));
            for (int i = 0; i < flips && !damaged.isEmpty(); ++i)
                damaged[random(quint32(damaged.size()))] = char(random(256));
            const QString path
                = writeFile(dir, QStringLiteral("d%1.").arg(round) + suffix, damaged);
            Workbook book;
            try {
                SheetFile::load(book, path);
            } catch (const AppError &) {
            }
            EXPECT_FALSE(book.worksheets().isEmpty());
        }
    }
}

} // namespace
