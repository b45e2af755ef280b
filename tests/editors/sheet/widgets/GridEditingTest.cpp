// Working in the grid as in a spreadsheet program: undo and redo, the clipboard, fill down,
// the formula bar, the number format box and long texts running on into empty cells.
#include "SheetFixture.h"

#include "FormulaBar.h"
#include "GridCellCommands.h"
#include "SheetHistory.h"
#include "SheetTableModel.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>

namespace {

class GridEditing : public GridFixture
{
protected:
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
    QString formula(int col, int row) { return sheet().formula(row - 1, col - 1); }
    QVariant value(int col, int row) { return sheet().value(row - 1, col - 1); }
    void put(int col, int row, const QString &typed)
    {
        sheet().setCellInput(row - 1, col - 1, typed);
    }
    void setClipboard(const QString &text, const QString &html = {})
    {
        auto *data = new QMimeData;
        data->setText(text);
        if (!html.isEmpty())
            data->setHtml(html);
        QApplication::clipboard()->setMimeData(data);
    }
    // Whether any pixel of the rectangle is dark, as text is.
    bool hasInk(const QImage &image, const QRect &area)
    {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y).lightness() < 100)
                    return true;
        return false;
    }
};

TEST_F(GridEditing, EditsAndCommandsAreUndoneAndRedoneStepByStepWithTheKeys)
{
    QSignalSpy changes(&grid.workbook(), &Workbook::changed);
    type(QStringLiteral("5"), Qt::Key_Return);
    type(QStringLiteral("=A1*2"), Qt::Key_Return);
    EXPECT_EQ(value(1, 2), QVariant(10.0));
    select(1, 1, 2, 2);
    page.tbBold1()->click();
    EXPECT_TRUE(format(2, 2).bold);
    ASSERT_EQ(grid.history().stack().count(), 3);

    // Committing a cell as it was is no step.
    grid.moveCursorTo(1, 1);
    type(QStringLiteral("5"), Qt::Key_Return);
    EXPECT_EQ(grid.history().stack().count(), 3);

    changes.clear();
    grid.setFocus();
    key(Qt::Key_Z);
    EXPECT_FALSE(format(1, 1).bold);
    EXPECT_FALSE(format(2, 2).bold) << "the whole range in one step";
    EXPECT_EQ(grid.selectionRect(), QRect(1, 1, 2, 2)) << "the undone range is shown";
    key(Qt::Key_Z);
    EXPECT_FALSE(value(1, 2).isValid());
    EXPECT_TRUE(formula(1, 2).isEmpty());
    key(Qt::Key_Z);
    EXPECT_FALSE(value(1, 1).isValid());
    EXPECT_GE(changes.count(), 3) << "every step is a change the notebook hears of";

    key(Qt::Key_Y);
    EXPECT_EQ(value(1, 1), QVariant(5.0));
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(formula(1, 2), QStringLiteral("A1*2"));
    EXPECT_EQ(value(1, 2), QVariant(10.0)) << "the formula is calculated again";
    put(1, 1, QStringLiteral("7"));
    EXPECT_EQ(value(1, 2), QVariant(14.0));
}

TEST_F(GridEditing, RowAndColumnCommandsAreUndoneWithTheFormulasTheyRewrote)
{
    put(1, 1, QStringLiteral("1"));
    put(1, 2, QStringLiteral("2"));
    put(1, 3, QStringLiteral("4"));
    put(2, 1, QStringLiteral("=SUM(A1:A3)"));
    grid.setRowHeight(1, 40);
    grid.setRowHeight(2, 30);
    grid.moveCursorTo(1, 2);
    page.ToolButton26()->click(); // delete row 2
    EXPECT_EQ(formula(2, 1), QStringLiteral("SUM(A1:A2)"));
    EXPECT_EQ(grid.rowHeight(1), 30) << "row 3's height moves up with it";
    EXPECT_EQ(grid.rowHeight(2), Grid::kRowHeight);
    EXPECT_EQ(value(2, 1), QVariant(5.0));
    page.ToolButton31()->click(); // insert a column before A
    EXPECT_EQ(formula(3, 1), QStringLiteral("SUM(B1:B2)"));

    grid.undo();
    EXPECT_EQ(formula(2, 1), QStringLiteral("SUM(A1:A2)"));
    grid.undo();
    EXPECT_EQ(value(1, 2), QVariant(2.0));
    EXPECT_EQ(formula(2, 1), QStringLiteral("SUM(A1:A3)"));
    EXPECT_EQ(value(2, 1), QVariant(7.0));
    EXPECT_EQ(sheet().rowHeight(1), 40) << "the deleted row's height is back";
    EXPECT_EQ(grid.rowHeight(1), 40) << "and shown";
    EXPECT_EQ(grid.rowHeight(2), 30);
    grid.redo();
    EXPECT_EQ(value(1, 2), QVariant(4.0));

    // A command with nothing to do, or refused, leaves no step.
    const int steps = grid.history().stack().count();
    put(1, Worksheet::MaxRows, QStringLiteral("last"));
    grid.moveCursorTo(1, 1);
    EXPECT_ANY_THROW(commands.ToolButton20Click());
    EXPECT_EQ(grid.history().stack().count(), steps);

    // Loading other cells forgets the history, which could not apply to them.
    grid.clearGrid();
    EXPECT_EQ(grid.history().stack().count(), 0);
}

TEST_F(GridEditing, CopyOffersTabSeparatedTextAndAnHtmlTable)
{
    put(1, 1, QStringLiteral("Fish & chips"));
    put(2, 1, QStringLiteral("0.1"));
    put(2, 2, QStringLiteral("=B1*3"));
    put(1, 2, QStringLiteral("two\tfields"));
    select(1, 1, 3, 2);
    key(Qt::Key_C);
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("Fish & chips\t0.1\t\n\"two\tfields\"\t0.3\t\n"));
    EXPECT_TRUE(data->html().contains(QStringLiteral("<td>Fish &amp; chips</td>")));
    EXPECT_TRUE(data->html().contains(QStringLiteral("sdval=\"0.30000000000000004\"")))
        << "the exact number goes with the shown one";
}

TEST_F(GridEditing, PastesTablesFromOtherProgramsFromTheCursorInOneStep)
{
    put(3, 3, QStringLiteral("kept"));
    grid.moveCursorTo(2, 2);
    // LibreOffice offers both; the table wins, with its exact numbers.
    setClipboard(QStringLiteral("a\t1,234.50\nb\t2\n"),
                 QStringLiteral("<table><tr><td>a &amp; b</td><td sdval=\"1234.5\">1,234.50</td>"
                                "</tr><tr><td>c</td><td>=C2+1</td></tr></table>"));
    key(Qt::Key_V);
    EXPECT_EQ(value(2, 2), QVariant(QStringLiteral("a & b")));
    EXPECT_EQ(value(3, 2), QVariant(1234.5));
    EXPECT_EQ(value(3, 3), QVariant(1235.5)) << "a formula's text is a formula";
    EXPECT_EQ(grid.selectionRect(), QRect(2, 2, 2, 2));
    key(Qt::Key_Z);
    EXPECT_FALSE(value(2, 2).isValid());
    EXPECT_EQ(value(3, 3), QVariant(QStringLiteral("kept")));

    // Text alone is read as tab-separated cells; the grid grows to take them.
    grid.moveCursorTo(1, 100);
    setClipboard(QStringLiteral("x\t\"quoted\ttab\"\n3\t4\n"));
    key(Qt::Key_V);
    EXPECT_EQ(value(2, 100), QVariant(QStringLiteral("quoted\ttab")));
    EXPECT_EQ(value(2, 101), QVariant(4.0));
    EXPECT_EQ(grid.rowCount(), 102);

    // One value over a selection fills it.
    select(5, 1, 6, 3);
    setClipboard(QStringLiteral("9\n"));
    key(Qt::Key_V);
    EXPECT_EQ(value(5, 1), QVariant(9.0));
    EXPECT_EQ(value(6, 3), QVariant(9.0));
}

TEST_F(GridEditing, CellsCopiedHereBringTheirFormulasMovedAndTheirFormats)
{
    put(1, 1, QStringLiteral("2"));
    put(1, 2, QStringLiteral("3"));
    put(2, 1, QStringLiteral("=A1*$A$2"));
    CellFormat bold;
    bold.bold = true;
    sheet().setFormat(0, 1, bold);
    select(2, 1, 2, 1);
    key(Qt::Key_C);
    grid.moveCursorTo(3, 2);
    key(Qt::Key_V);
    EXPECT_EQ(formula(3, 2), QStringLiteral("B2*$A$2"));
    EXPECT_TRUE(format(3, 2).bold);

    // Cut empties the cells and keeps their formats.
    select(1, 1, 1, 2);
    key(Qt::Key_X);
    EXPECT_FALSE(value(1, 1).isValid());
    grid.moveCursorTo(5, 5);
    key(Qt::Key_V);
    EXPECT_EQ(value(5, 6), QVariant(3.0));
}

TEST_F(GridEditing, FillDownCopiesTheTopRowWithRelativeReferencesMoved)
{
    for (int row = 1; row <= 4; ++row)
        put(1, row, QString::number(row * 10));
    put(2, 1, QStringLiteral("=A1+$A$1"));
    put(3, 1, QStringLiteral("label"));
    put(3, 3, QStringLiteral("overwritten"));
    select(2, 1, 3, 4);
    key(Qt::Key_D);
    EXPECT_EQ(formula(2, 4), QStringLiteral("A4+$A$1"));
    EXPECT_EQ(value(2, 4), QVariant(50.0));
    EXPECT_EQ(value(3, 3), QVariant(QStringLiteral("label")));
    key(Qt::Key_Z);
    EXPECT_EQ(value(3, 3), QVariant(QStringLiteral("overwritten")));
    EXPECT_TRUE(formula(2, 2).isEmpty());

    // A one-row selection takes the row above it.
    select(2, 2, 2, 2);
    key(Qt::Key_D);
    EXPECT_EQ(formula(2, 2), QStringLiteral("A2+$A$1"));
}

TEST_F(GridEditing, DeleteEmptiesTheSelectedValuesAndKeepsTheirFormats)
{
    put(1, 1, QStringLiteral("1"));
    put(2, 1, QStringLiteral("=A1"));
    CellFormat yellow;
    yellow.background = 5;
    sheet().setFormat(0, 0, yellow);
    select(1, 1, 2, 1);
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_FALSE(value(1, 1).isValid());
    EXPECT_TRUE(formula(2, 1).isEmpty());
    EXPECT_EQ(format(1, 1).background, 5);
    grid.undo();
    EXPECT_EQ(formula(2, 1), QStringLiteral("A1"));
}

TEST_F(GridEditing, TheFormulaBarShowsTheCursorCellAndWritesIt)
{
    FormulaBar bar(grid);
    bar.show();
    put(1, 1, QStringLiteral("1"));
    put(1, 2, QStringLiteral("2"));
    put(2, 7, QStringLiteral("=SUM(A1:A2)"));
    put(3, 7, QStringLiteral("0.25"));
    CellFormat percent;
    percent.numberFormat = QStringLiteral("0%");
    sheet().setFormat(6, 2, percent);
    grid.moveCursorTo(2, 7);
    EXPECT_EQ(bar.cellAddress()->text(), QStringLiteral("B7"));
    EXPECT_EQ(bar.formula()->text(), QStringLiteral("=SUM(A1:A2)"));
    grid.moveCursorTo(3, 7);
    EXPECT_EQ(bar.formula()->text(), QStringLiteral("0.25")) << "the value, not its look (25%)";
    select(2, 2, 4, 4);
    EXPECT_EQ(bar.cellAddress()->text(), QStringLiteral("B2:D4"));

    // Typing into the formula box writes the cell on Enter, as one step.
    grid.moveCursorTo(2, 7);
    bar.formula()->setFocus();
    bar.formula()->selectAll();
    QTest::keyClicks(bar.formula(), QStringLiteral("=A1*100"));
    EXPECT_EQ(formula(2, 7), QStringLiteral("SUM(A1:A2)")) << "nothing before Enter";
    QTest::keyClick(bar.formula(), Qt::Key_Return);
    EXPECT_EQ(value(2, 7), QVariant(100.0));
    EXPECT_TRUE(grid.hasFocus());
    EXPECT_EQ(QPoint(grid.col(), grid.row()), QPoint(2, 8));
    grid.undo();
    EXPECT_EQ(formula(2, 7), QStringLiteral("SUM(A1:A2)"));

    // Escape leaves the box as the cell is.
    grid.moveCursorTo(1, 1);
    bar.formula()->setFocus();
    QTest::keyClicks(bar.formula(), QStringLiteral("999"));
    QTest::keyClick(bar.formula(), Qt::Key_Escape);
    EXPECT_EQ(bar.formula()->text(), QStringLiteral("1"));
    EXPECT_EQ(value(1, 1), QVariant(1.0));

    // The address box takes the user to a cell or a range; a wrong name goes nowhere.
    const struct
    {
        const char *typed;
        QPoint cursor;
        QRect selection;
    } addresses[] = {
        {"C40", {3, 40}, {3, 40, 1, 1}},      {"b2:d5", {2, 2}, {2, 2, 3, 4}},
        {"Z100", {26, 100}, {26, 100, 1, 1}}, {"nonsense", {26, 100}, {26, 100, 1, 1}},
        {"AA1", {27, 1}, {27, 1, 1, 1}}, // beyond the grid's columns: the grid grows
        {"XFE1", {27, 1}, {27, 1, 1, 1}}, // beyond the sheet's
    };
    for (const auto &address : addresses) {
        bar.cellAddress()->setFocus();
        bar.cellAddress()->selectAll();
        QTest::keyClicks(bar.cellAddress(), QString::fromLatin1(address.typed));
        QTest::keyClick(bar.cellAddress(), Qt::Key_Return);
        EXPECT_EQ(QPoint(grid.col(), grid.row()), address.cursor) << address.typed;
        EXPECT_EQ(grid.selectionRect(), address.selection) << address.typed;
    }
}

TEST_F(GridEditing, TheNumberFormatBoxFormatsTheSelectionAndShowsItsKind)
{
    put(1, 1, QStringLiteral("0.125"));
    put(1, 2, QStringLiteral("1234.5"));
    put(1, 3, QStringLiteral("45000.75"));
    QComboBox *box = page.cbNumberFormat();
    ASSERT_EQ(box->count(), 7);
    const struct
    {
        const char *kind;
        int row;
        const char *shown;
    } cases[] = {
        {"Percent", 1, "12.50%"}, {"Number", 2, "1,234.50"},  {"Date", 3, "2023-03-15"},
        {"Time", 3, "18:00:00"},  {"General", 3, "45000.75"},
    };
    for (const auto &c : cases) {
        select(1, c.row, 1, c.row);
        const int index = box->findText(QString::fromLatin1(c.kind));
        ASSERT_GE(index, 0) << c.kind;
        box->setCurrentIndex(index);
        emit box->activated(index);
        EXPECT_EQ(grid.model()->index(c.row - 1, 0).data().toString(), QString::fromLatin1(c.shown))
            << c.kind;
        box->setCurrentIndex(0);
        commands.GridSelection();
        EXPECT_EQ(box->currentText(), QString::fromLatin1(c.kind)) << "the refresh shows it";
    }
    select(1, 1, 1, 3);
    commands.GridSelection();
    EXPECT_EQ(box->currentIndex(), -1) << "cells of different kinds";

    // A cell formatted as text keeps what is typed as it is.
    select(2, 1, 2, 1);
    box->setCurrentIndex(box->findText(QStringLiteral("Text")));
    emit box->activated(box->currentIndex());
    grid.setFocus();
    type(QStringLiteral("0012"), Qt::Key_Return);
    EXPECT_EQ(value(2, 1), QVariant(QStringLiteral("0012")));
    grid.undo();
    grid.undo();
    EXPECT_TRUE(format(2, 1).numberFormat.isEmpty());
}

TEST_F(GridEditing, LongTextRunsOnIntoEmptyCellsBesideIt)
{
    const QString text = QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMM");
    put(2, 2, text); // runs right, over C2 and on
    put(4, 4, text); // right aligned: runs left, over C4 and on
    CellFormat right;
    right.hAlign = 3;
    sheet().setFormat(3, 3, right);
    put(2, 6, text); // held back by a number in C6
    put(3, 6, QStringLiteral("7"));
    put(2, 8, QStringLiteral("123456789012345678")); // numbers never run on
    put(4, 10, text.left(12)); // right aligned and shorter: ends where its cell ends
    sheet().setFormat(9, 3, right);
    grid.clearSelection();
    grid.setCurrentIndex({});
    const QImage image = picture();
    const auto leftHalf = [this](int col, int row) {
        const QRect cell = cellRect(col, row);
        return QRect(cell.left() + 1, cell.top() + 2, cell.width() / 2 - 2, cell.height() - 4);
    };
    EXPECT_TRUE(hasInk(image, leftHalf(3, 2)));
    EXPECT_FALSE(hasInk(image, QRect(cellRect(3, 2).left() - 1, cellRect(2, 2).top() + 1, 1, 1)))
        << "no grid line through the text";
    EXPECT_TRUE(hasInk(image, leftHalf(3, 4)));
    EXPECT_FALSE(hasInk(image, leftHalf(5, 4))) << "right-aligned text runs left only";
    EXPECT_FALSE(hasInk(image, leftHalf(3, 6))) << "a cell with a value stops it";
    EXPECT_FALSE(hasInk(image, leftHalf(3, 8)));
    EXPECT_TRUE(hasInk(image, leftHalf(3, 10)));
    EXPECT_FALSE(hasInk(image, leftHalf(1, 10)));
    const QRect start = cellRect(2, 10);
    EXPECT_FALSE(hasInk(image, QRect(start.left() + 1, start.top() + 2, 8, start.height() - 4)))
        << "drawn from the right";
    EXPECT_EQ(grid.spillSpan(1, 1).first, 1);
    EXPECT_GE(grid.spillSpan(1, 1).last, 3);
    EXPECT_EQ(grid.spillSpan(5, 1).last, 1);
    EXPECT_EQ(grid.spillSpan(3, 3).last, 3);
    EXPECT_EQ(grid.spillSpan(3, 3).first, 0) << "as far as the sheet's edge";
}

TEST_F(GridEditing, MergedCellsAreDrawnSpannedAndFollowRowCommandsAndUndo)
{
    put(2, 2, QStringLiteral("merged"));
    sheet().addMerge(QRect(1, 1, 2, 3)); // B2:C4
    EXPECT_EQ(grid.rowSpan(1, 1), 3);
    EXPECT_EQ(grid.columnSpan(1, 1), 2);
    EXPECT_EQ(grid.rowSpan(0, 0), 1);

    grid.moveCursorTo(1, 1);
    page.ToolButton20()->click(); // insert a row above row 1
    EXPECT_EQ(grid.rowSpan(2, 1), 3);
    EXPECT_EQ(grid.columnSpan(2, 1), 2);
    EXPECT_EQ(grid.rowSpan(1, 1), 1) << "the span moved down with its cells";
    EXPECT_EQ(grid.rowSpan(4, 1), 3);

    grid.undo();
    EXPECT_EQ(grid.rowSpan(1, 1), 3);
    EXPECT_EQ(grid.rowSpan(4, 1), 1) << "the row below the merge is free again";
    EXPECT_EQ(sheet().merges(), QList<QRect> {QRect(1, 1, 2, 3)});

    // A workbook loaded from a file shows its merges; clearing the grid drops them.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("merged.ods"));
    grid.saveToFile(path);
    grid.clearGrid();
    EXPECT_EQ(grid.rowSpan(1, 1), 1);
    grid.loadFromFile(path);
    EXPECT_EQ(grid.rowSpan(1, 1), 3);
    EXPECT_EQ(grid.columnSpan(1, 1), 2);
    EXPECT_EQ(grid.model()->index(1, 1).data().toString(), QStringLiteral("merged"));
}

} // namespace
