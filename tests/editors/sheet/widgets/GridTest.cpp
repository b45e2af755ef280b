// The grid over its workbook: size and headers, editing in place with the spreadsheet's keys,
// drawing of formats, files in and out.
#include "SheetFixture.h"

#include "AppError.h"
#include "SheetHistory.h"
#include "SheetTableModel.h"
#include "TestData.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

using GridTest = GridFixture;

TEST_F(GridTest, StartsWithTwentySixColumnsAndAHundredRowsBehindFixedHeaders)
{
    EXPECT_EQ(grid.colCount(), 27);
    EXPECT_EQ(grid.rowCount(), 101);
    EXPECT_EQ(grid.verticalHeader()->width(), 42);
    EXPECT_EQ(grid.columnWidth(0), 64);
    EXPECT_EQ(grid.columnWidth(25), 64);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("A"));
    EXPECT_EQ(grid.model()->headerData(25, Qt::Horizontal).toString(), QStringLiteral("Z"));
    EXPECT_EQ(grid.model()->headerData(99, Qt::Vertical).toString(), QStringLiteral("100"));
    EXPECT_EQ(grid.frameShape(), QFrame::NoFrame);
    EXPECT_TRUE(grid.showGrid());
    EXPECT_EQ(QPoint(grid.col(), grid.row()), QPoint(1, 1));
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_EQ(grid.verticalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
}

TEST_F(GridTest, TypingEditsInPlaceEnterMovesDownAndTabMovesRight)
{
    QSignalSpy done(&grid, &Grid::editingDone);
    QSignalSpy keys(&grid, &Grid::keyDown);
    type(QStringLiteral("42"), Qt::Key_Return);
    EXPECT_EQ(sheet().value(0, 0), QVariant(42.0));
    EXPECT_EQ(QPoint(grid.col(), grid.row()), QPoint(1, 2));
    EXPECT_EQ(done.count(), 1);
    EXPECT_GE(keys.count(), 1);

    type(QStringLiteral("=A1*2"), Qt::Key_Return);
    EXPECT_EQ(shown(1, 2), QStringLiteral("84"));
    EXPECT_EQ(grid.model()->index(1, 0).data(Qt::EditRole).toString(), QStringLiteral("=A1*2"));
    EXPECT_EQ(QPoint(grid.col(), grid.row()), QPoint(1, 3));

    type(QStringLiteral("text"), Qt::Key_Tab);
    EXPECT_EQ(shown(1, 3), QStringLiteral("text"));
    EXPECT_EQ(QPoint(grid.col(), grid.row()), QPoint(2, 3));
    ASSERT_NE(editorOpen(), nullptr) << "Tab goes on editing in the next cell";
    QTest::keyClick(editorOpen(), Qt::Key_Escape);
    QCoreApplication::processEvents();

    QTest::keyClick(&grid, Qt::Key_Return); // not editing: Enter moves down all the same
    EXPECT_EQ(QPoint(grid.col(), grid.row()), QPoint(2, 4));

    type(QStringLiteral("1"), Qt::Key_Escape); // Escape drops the edit
    EXPECT_FALSE(sheet().value(3, 1).isValid());
}

TEST_F(GridTest, AClickIsReportedAndSelectsARange)
{
    QSignalSpy clicks(&grid, &Grid::gridClicked);
    QSignalSpy moves(&grid, &Grid::selectionMoved);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellRect(2, 2).center());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, cellRect(4, 5).center());
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_GE(moves.count(), 2);
    EXPECT_EQ(grid.selectionRect(), QRect(QPoint(2, 2), QPoint(4, 5)));
    EXPECT_EQ(QPoint(grid.col(), grid.row()), QPoint(4, 5));
}

TEST_F(GridTest, DoubleClickOnAHeaderBorderFitsTheColumnToItsText)
{
    sheet().setCellInput(0, 0, QStringLiteral("a text much wider than sixty-four pixels"));
    QHeaderView *header = grid.horizontalHeader();
    const QPoint border(header->sectionViewportPosition(0) + header->sectionSize(0) - 1,
                        header->height() / 2);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, border);
    EXPECT_GT(grid.columnWidth(0), 150);
    EXPECT_EQ(sheet().columnWidth(0), grid.columnWidth(0)) << "the workbook keeps the width";
}

TEST_F(GridTest, CellsAreDrawnWithTheirBackgroundsAndBorders)
{
    CellFormat format;
    format.background = 5; // yellow
    format.border(BorderSide::North) = {true, LineStyle::Thin, 0};
    format.border(BorderSide::South) = {true, LineStyle::Double, 2}; // red
    sheet().setFormat(1, 1, format);
    const QRect cell = cellRect(2, 2);
    const QImage image = picture();
    EXPECT_EQ(image.pixelColor(cell.center()), QColor(255, 255, 0));
    EXPECT_EQ(image.pixelColor(cell.center().x(), cell.top()), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(cell.center().x(), cell.bottom()), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(cell.center().x(), cell.bottom() - 2), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(cell.center().x(), cell.bottom() - 1), QColor(255, 255, 0))
        << "the gap of the double line";
    EXPECT_NE(image.pixelColor(cellRect(3, 2).center().x(), cell.top()), QColor(Qt::black))
        << "the neighbour has no border";
}

TEST_F(GridTest, ClearingEmptiesEveryCellAndKeepsTheStartingSize)
{
    sheet().setCellInput(2, 2, QStringLiteral("x"));
    sheet().setCellInput(300, 40, QStringLiteral("far"));
    grid.clearGrid();
    EXPECT_EQ(grid.colCount(), Grid::kStartColCount);
    EXPECT_EQ(grid.rowCount(), Grid::kStartRowCount);
    EXPECT_TRUE(sheet().usedRange().isNull());
    EXPECT_EQ(grid.model()->index(2, 2).data().toString(), QString());
    commands.AcBorderNoneExecute(0x1919);
    commands.GridSelection();
}

TEST_F(GridTest, LoadsAFileSizedToItsCellsAndKeepsEverythingWhenLoadingFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.csv"));
    QByteArray csv;
    for (int row = 0; row < 150; ++row)
        csv += QByteArray::number(row) + ",b\n";
    csv += ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,far\n";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(csv);
    file.close();

    grid.moveCursorTo(5, 5);
    grid.loadFromFile(path);
    EXPECT_EQ(grid.rowCount(), 152);
    EXPECT_EQ(grid.colCount(), 32);
    EXPECT_EQ(shown(1, 150), QStringLiteral("149"));
    EXPECT_EQ(shown(31, 151), QStringLiteral("far"));
    EXPECT_EQ(QPoint(grid.col(), grid.row()), QPoint(1, 1));

    // A small file still gets the grid's usual size.
    QFile small(dir.filePath(QStringLiteral("small.csv")));
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    small.write("1,2\n");
    small.close();
    grid.loadFromFile(small.fileName());
    EXPECT_EQ(grid.rowCount(), 101);
    EXPECT_EQ(grid.colCount(), 27);

    EXPECT_THROW(grid.loadFromFile(dir.filePath(QStringLiteral("missing.csv"))), AppError);
    EXPECT_EQ(shown(2, 1), QStringLiteral("2"));
    EXPECT_EQ(grid.rowCount(), 101);
}

TEST_F(GridTest, ALargeSheetOpensAtItsSizeAndRefusesCommandsOverAllOfIt)
{
    grid.loadFromFile(testDataPath(QStringLiteral("sheet/large-libreoffice.xlsx")));
    EXPECT_EQ(grid.rowCount(), 1048577);
    EXPECT_EQ(grid.colCount(), 16385);
    grid.moveCursorTo(16384, 1048576);
    EXPECT_EQ(shown(16384, 1048576), QStringLiteral("last"));
    EXPECT_EQ(shown(3, 3), QStringLiteral("42"));

    // Copying or formatting all of it would take more memory than there is: the commands say
    // so and change nothing.
    grid.selectAll();
    QSignalSpy failed(&grid, &Grid::commandFailed);
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.at(0).at(0).toString().contains(QLatin1String("Copy cannot take")))
        << failed.at(0).at(0).toString().toStdString();
    QStringList errors;
    shared.runCommand = [&](const std::function<void()> &command) {
        try {
            command();
        } catch (const AppError &error) {
            errors << error.message();
        }
    };
    page.tbBold1()->click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).contains(QLatin1String("17,179,869,184 cells")))
        << errors.at(0).toStdString();
    EXPECT_EQ(sheet().cells().size(), 5u);
    EXPECT_FALSE(format(1, 1).bold);
    EXPECT_EQ(grid.history().stack().count(), 0);

    // A range of ordinary size is formatted as ever.
    select(1, 1, 3, 3);
    page.tbBold1()->click();
    EXPECT_TRUE(format(3, 3).bold);
}

} // namespace
