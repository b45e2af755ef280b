// Merging the selection into one cell with the page's merge button, and splitting it again.
#include "SheetFixture.h"

#include "SheetHistory.h"

#include <QToolButton>

namespace {

class CellMergingTest : public GridFixture
{
protected:
    void put(int col, int row, const QString &typed)
    {
        sheet().setCellInput(row - 1, col - 1, typed);
    }
    QVariant value(int col, int row) { return sheet().value(row - 1, col - 1); }
    void clickCell(int col, int row)
    {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellRect(col, row).center());
    }
    QToolButton &mergeButton() { return *page.btnMergeCells(); }
};

TEST_F(CellMergingTest, MergesTheSelectionIntoOneCellAndSplitsItAgainAsUndoSteps)
{
    put(2, 2, QStringLiteral("title"));
    select(2, 2, 4, 3); // B2:D3
    mergeButton().click();
    EXPECT_TRUE(dialogs.questions.isEmpty()) << "only the first cell holds something";
    EXPECT_EQ(sheet().merges(), QList<QRect> {QRect(1, 1, 3, 2)});
    EXPECT_EQ(grid.columnSpan(1, 1), 3);
    EXPECT_EQ(grid.rowSpan(1, 1), 2);
    EXPECT_EQ(value(2, 2).toString(), QStringLiteral("title"));
    EXPECT_TRUE(mergeButton().isChecked()) << "the selection is a merged cell now";
    EXPECT_EQ(grid.history().stack().undoText(), QStringLiteral("Merge Cells"));

    // A click on the merged cell selects it; the button splits it.
    clickCell(3, 3);
    EXPECT_TRUE(mergeButton().isChecked());
    mergeButton().click();
    EXPECT_TRUE(sheet().merges().isEmpty());
    EXPECT_EQ(grid.columnSpan(1, 1), 1);
    EXPECT_FALSE(mergeButton().isChecked());
    EXPECT_EQ(grid.selectionRect(), QRect(QPoint(2, 2), QPoint(4, 3)))
        << "the cells of the former merge stay selected";

    grid.undo(); // the split
    EXPECT_EQ(sheet().merges(), QList<QRect> {QRect(1, 1, 3, 2)});
    EXPECT_EQ(grid.columnSpan(1, 1), 3);
    grid.undo(); // the merge
    EXPECT_TRUE(sheet().merges().isEmpty());
    EXPECT_EQ(grid.rowSpan(1, 1), 1);
    grid.redo();
    EXPECT_EQ(sheet().merges(), QList<QRect> {QRect(1, 1, 3, 2)});
    EXPECT_EQ(value(2, 2).toString(), QStringLiteral("title"));
}

TEST_F(CellMergingTest, AsksWhatBecomesOfTheContentTheMergeHides)
{
    const struct
    {
        const char *what;
        int answer;
        QVariant first, hidden1, hidden2; // B2, C2 and B3 after the merge
        bool merged;
    } cases[] = {
        {"moved into the first cell", 0, QStringLiteral("a 2.5 c"), QVariant(), QVariant(), true},
        {"kept in the hidden cells", 1, QStringLiteral("a"), 2.5, QStringLiteral("c"), true},
        {"emptied", 2, QStringLiteral("a"), QVariant(), QVariant(), true},
        {"the question closed: nothing happens", -1, QStringLiteral("a"), 2.5, QStringLiteral("c"),
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        grid.clearGrid();
        grid.setColCount(Grid::kStartColCount);
        grid.setRowCount(Grid::kStartRowCount);
        grid.history().clear();
        put(2, 2, QStringLiteral("a"));
        put(3, 2, QStringLiteral("2.5"));
        put(2, 3, QStringLiteral("c"));
        CellFormat bold;
        bold.bold = true;
        sheet().setFormat(1, 2, bold); // C2's format stays whatever becomes of its content
        select(2, 2, 3, 3);
        dialogs.questions.clear();
        dialogs.choices.clear();
        dialogs.choiceAnswers.enqueue(c.answer);
        mergeButton().click();
        ASSERT_EQ(dialogs.choices.size(), 1);
        EXPECT_EQ(dialogs.choices.first().size(), 3);
        EXPECT_EQ(value(2, 2), c.first);
        EXPECT_EQ(value(3, 2), c.hidden1);
        EXPECT_EQ(value(2, 3), c.hidden2);
        EXPECT_TRUE(sheet().format(1, 2).bold);
        EXPECT_EQ(sheet().merges().size(), c.merged ? 1 : 0);
        EXPECT_EQ(grid.history().stack().count(), c.merged ? 1 : 0);
        if (!c.merged)
            continue;
        grid.undo();
        EXPECT_EQ(value(2, 2).toString(), QStringLiteral("a"));
        EXPECT_EQ(value(3, 2).toDouble(), 2.5) << "undo brings the hidden content back";
        EXPECT_EQ(value(2, 3).toString(), QStringLiteral("c"));
        EXPECT_TRUE(sheet().merges().isEmpty());
    }
}

TEST_F(CellMergingTest, AMergeTakesInTheMergesItOverlapsAndOneCellIsNoMerge)
{
    select(2, 2, 3, 3);
    mergeButton().click(); // B2:C3
    select(3, 3, 4, 5); // C3:D5 overlaps it
    mergeButton().click();
    EXPECT_EQ(sheet().merges(), QList<QRect> {QRect(QPoint(1, 1), QPoint(3, 4))}); // B2:D5
    EXPECT_EQ(grid.columnSpan(1, 1), 3);
    EXPECT_EQ(grid.rowSpan(1, 1), 4);

    const int steps = grid.history().stack().count();
    select(6, 6, 6, 6);
    mergeButton().click();
    EXPECT_EQ(sheet().merges().size(), 1);
    EXPECT_EQ(grid.history().stack().count(), steps);
    EXPECT_FALSE(mergeButton().isChecked());
}

} // namespace
