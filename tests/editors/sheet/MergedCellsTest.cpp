// Merged cells: read from the files of other programs, kept through rows and columns inserted
// and deleted and through undo, and written to every format so that they read back.
#include "CellAddress.h"
#include "SheetFile.h"
#include "TestData.h"
#include "Workbook.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The merges as A1 ranges, in order.
QStringList mergeNames(const Worksheet &sheet)
{
    QStringList names;
    for (const QRect &merge : sheet.merges())
        names << CellAddress::cellName(merge.top(), merge.left()) + u':'
                + CellAddress::cellName(merge.bottom(), merge.right());
    std::sort(names.begin(), names.end());
    return names;
}

QStringList names(std::initializer_list<const char *> ranges)
{
    QStringList list;
    for (const char *range : ranges)
        list << QString::fromLatin1(range);
    std::sort(list.begin(), list.end());
    return list;
}

class MergesFile : public testing::TestWithParam<const char *>
{
};

TEST_P(MergesFile, ReadsMergesAcrossDownAndBothWays)
{
    Workbook book;
    SheetFile::load(book, testDataPath(QStringLiteral("sheet/") + QLatin1String(GetParam())));
    const Worksheet &sheet = *book.worksheet();
    EXPECT_EQ(mergeNames(sheet), names({"A1:C1", "A2:A4", "B3:C4"}));
    EXPECT_EQ(sheet.value(0, 0), QStringLiteral("Title"));
    EXPECT_TRUE(sheet.format(0, 0).bold);
    EXPECT_EQ(sheet.value(0, 3), QStringLiteral("after"));
    EXPECT_EQ(sheet.value(1, 0), QStringLiteral("Side"));
    EXPECT_EQ(sheet.value(1, 2), 2.0);
    EXPECT_EQ(sheet.value(2, 1), 42.0);
    EXPECT_EQ(sheet.value(3, 3), QStringLiteral("end"));
    EXPECT_EQ(sheet.mergeAt(3, 2), QRect(1, 2, 2, 2));
    EXPECT_TRUE(sheet.mergeAt(1, 1).isNull());
}

INSTANTIATE_TEST_SUITE_P(Programs, MergesFile,
                         testing::Values("merges-libreoffice.xlsx", "merges-libreoffice.xls",
                                         "merges-libreoffice.ods", "merges-gnumeric.xlsx",
                                         "merges-gnumeric.xls"));

class MergesRoundTrip : public testing::TestWithParam<const char *>
{
};

TEST_P(MergesRoundTrip, KeepsMergesAndTheCellsAroundThem)
{
    Workbook written;
    Worksheet &sheet = *written.worksheet();
    sheet.setCellInput(0, 0, QStringLiteral("Title"));
    sheet.setCellInput(0, 3, QStringLiteral("after"));
    sheet.setCellInput(2, 1, QStringLiteral("=1+1"));
    sheet.setCellInput(5, 0, QStringLiteral("last"));
    CellFormat boxed;
    boxed.bold = true;
    boxed.border(BorderSide::South) = {true, LineStyle::Double, 0};
    sheet.setFormat(0, 0, boxed);
    sheet.addMerge(QRect(0, 0, 3, 1)); // A1:C1
    sheet.addMerge(QRect(1, 2, 2, 3)); // B3:C5, its first cell a formula
    sheet.addMerge(QRect(4, 6, 2, 2)); // E7:F8, no cell of it holds anything
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("merged.") + QLatin1String(GetParam()));
    SheetFile::save(written, path);

    Workbook read;
    SheetFile::load(read, path);
    const Worksheet &back = *read.worksheet();
    EXPECT_EQ(mergeNames(back), names({"A1:C1", "B3:C5", "E7:F8"}));
    EXPECT_EQ(back.value(0, 0), QStringLiteral("Title"));
    EXPECT_TRUE(back.format(0, 0).bold);
    EXPECT_EQ(back.value(0, 3), QStringLiteral("after"));
    EXPECT_EQ(back.value(2, 1), 2.0);
    EXPECT_EQ(back.value(5, 0), QStringLiteral("last"));
}

INSTANTIATE_TEST_SUITE_P(Formats, MergesRoundTrip, testing::Values("xlsx", "ods", "xls"));

TEST(WorksheetMerges, FollowTheRowsAndColumnsInsertedAndDeleted)
{
    // One merge, B2:C4, and what becomes of it.
    const struct
    {
        bool rows;
        int at, count; // count < 0 deletes
        const char *after; // empty: the merge is gone
    } cases[] = {
        {true, 0, 2, "B4:C6"},  {true, 1, 1, "B3:C5"},  {true, 2, 1, "B2:C5"},
        {true, 4, 1, "B2:C4"},  {true, 0, -1, "B1:C3"}, {true, 2, -1, "B2:C3"},
        {true, 1, -3, ""},      {true, 2, -2, "B2:C2"}, {true, 3, -5, "B2:C3"},
        {false, 0, 1, "C2:D4"}, {false, 2, 2, "B2:E4"}, {false, 1, -1, "B2:B4"},
        {false, 1, -2, ""},
    };
    for (const auto &c : cases) {
        Workbook book;
        Worksheet &sheet = *book.worksheet();
        sheet.addMerge(QRect(1, 1, 2, 3));
        if (c.rows)
            c.count > 0 ? sheet.insertRows(c.at, c.count) : sheet.deleteRows(c.at, -c.count);
        else
            c.count > 0 ? sheet.insertColumns(c.at, c.count) : sheet.deleteColumns(c.at, -c.count);
        const QStringList expected
            = *c.after ? QStringList {QString::fromLatin1(c.after)} : QStringList();
        EXPECT_EQ(mergeNames(sheet), expected)
            << (c.rows ? "rows" : "columns") << " at " << c.at << " by " << c.count;
    }
}

TEST(WorksheetMerges, OverlapsReplaceAndSnapshotsRestore)
{
    Workbook book;
    Worksheet &sheet = *book.worksheet();
    sheet.addMerge(QRect(0, 0, 2, 2)); // A1:B2
    sheet.addMerge(QRect(3, 0, 1, 3)); // D1:D3
    sheet.addMerge(QRect(5, 5, 1, 1)); // one cell: no merge
    EXPECT_EQ(mergeNames(sheet), names({"A1:B2", "D1:D3"}));
    const Worksheet::Snapshot before = sheet.snapshot();
    sheet.addMerge(QRect(1, 1, 2, 1)); // B2:C2 overlaps A1:B2
    EXPECT_EQ(mergeNames(sheet), names({"B2:C2", "D1:D3"}));
    sheet.restore(before);
    EXPECT_EQ(mergeNames(sheet), names({"A1:B2", "D1:D3"}));
    sheet.clear();
    EXPECT_TRUE(sheet.merges().isEmpty());
}

} // namespace
