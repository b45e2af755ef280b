// The note's sheet record: made on a worker once the user pauses, always of the sheet as it is.
#include "NoteSheet.h"
#include "Grid.h"
#include "SheetRecord.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <QDeadlineTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The cells of a record, as "row,col=value" lines.
QStringList cellsOf(const QByteArray &record)
{
    Workbook book;
    SheetRecord::decode(book, record);
    QStringList cells;
    for (const auto &[key, cell] : book.worksheet()->cells())
        cells << QStringLiteral("%1,%2=%3")
                     .arg(Worksheet::rowOf(key))
                     .arg(Worksheet::columnOf(key))
                     .arg(cell.value.toString());
    return cells;
}

bool waitUntilReady(const NoteSheet &sheet)
{
    QDeadlineTimer deadline(20000);
    while (!sheet.recordReady() && !deadline.hasExpired())
        QTest::qWait(5);
    return sheet.recordReady();
}

class NoteSheetRecord : public ::testing::Test
{
protected:
    NoteSheetRecord() { noteSheet.setIdleDelay(10); }
    Worksheet &sheet() { return grid.worksheet(); }
    void fill(int rows, const QString &text)
    {
        const Workbook::UpdateGroup group(grid.workbook());
        for (int row = 0; row < rows; ++row) {
            sheet().setCellInput(row, 0, text);
            sheet().setCellInput(row, 1, QString::number(row));
        }
    }
    Grid grid;
    NoteSheet noteSheet {grid};
};

TEST_F(NoteSheetRecord, APauseAfterAChangeMakesTheRecordOnAWorker)
{
    fill(2000, QStringLiteral("first"));
    EXPECT_FALSE(noteSheet.recordReady()) << "not made while the user works";
    ASSERT_TRUE(waitUntilReady(noteSheet));
    const QByteArray record = noteSheet.record();
    EXPECT_EQ(cellsOf(record), cellsOf(SheetRecord::encode(grid.workbook())));
    EXPECT_EQ(cellsOf(record).size(), 4000);
}

TEST_F(NoteSheetRecord, AChangeWhileTheWorkerWritesIsInTheRecord)
{
    fill(20000, QStringLiteral("old"));
    QTest::qWait(30); // the worker starts on the old cells
    sheet().setCellInput(0, 0, QStringLiteral("changed"));
    // Asked at once: made here, of the changed sheet, whatever the worker does.
    EXPECT_TRUE(cellsOf(noteSheet.record()).contains(QStringLiteral("0,0=changed")));
    sheet().setCellInput(1, 0, QStringLiteral("again"));
    ASSERT_TRUE(waitUntilReady(noteSheet));
    const QStringList cells = cellsOf(noteSheet.record());
    EXPECT_TRUE(cells.contains(QStringLiteral("0,0=changed")));
    EXPECT_TRUE(cells.contains(QStringLiteral("1,0=again")));

    // A sheet emptied gives an empty record, as before.
    grid.clearGrid();
    EXPECT_TRUE(noteSheet.record().isEmpty());
}

TEST_F(NoteSheetRecord, GoingBackToTheSheetLeftReadsNothing)
{
    fill(100, QStringLiteral("first note"));
    sheet().setCellInput(0, 2, QStringLiteral("=B2*2"));
    const QByteArray first = noteSheet.record();
    const Worksheet *firstSheet = &sheet();
    Workbook other;
    other.worksheet()->setCellInput(0, 0, QStringLiteral("second note"));
    const QByteArray second = SheetRecord::encode(other);

    noteSheet.load(second);
    EXPECT_EQ(sheet().value(0, 0), QVariant(QStringLiteral("second note")));
    noteSheet.load(QByteArray(first)); // equal bytes, as the notebook gives them back
    EXPECT_EQ(&sheet(), firstSheet) << "the sheet left was kept, not read again";
    EXPECT_EQ(sheet().value(0, 0), QVariant(QStringLiteral("first note")));
    EXPECT_EQ(sheet().value(0, 2), QVariant(2.0));
    EXPECT_EQ(noteSheet.record(), first);

    // The other sheet, changed while it was away, is read from its record.
    noteSheet.load(second);
    EXPECT_EQ(sheet().value(0, 0), QVariant(QStringLiteral("second note")));
    other.worksheet()->setCellInput(0, 0, QStringLiteral("changed elsewhere"));
    noteSheet.load(first);
    noteSheet.load(SheetRecord::encode(other));
    EXPECT_EQ(sheet().value(0, 0), QVariant(QStringLiteral("changed elsewhere")));
}

} // namespace
