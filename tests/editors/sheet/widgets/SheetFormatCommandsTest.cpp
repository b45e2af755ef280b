// The sheet's formatting commands through the controls of its page, on the grid's selection.
#include "SheetFixture.h"

#include "SheetTableModel.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>

namespace {

using SheetCommands = SheetFixture;

struct BorderCase
{
    const char *what;
    QRect range; // grid columns and rows
    QList<const char *> actions;
    // Expected borders of the grid cells A1:E5, row by row; "." for none.
    const char *expected[5][5];
};

const BorderCase kBorderCases[] = {
    {"All on a block",
     QRect(QPoint(2, 2), QPoint(4, 4)),
     {"AcBorderAll"},
     {{".", ".", ".", ".", "."},
      {".", "N1 W1 E1 S1", "N1 W1 E1 S1", "N1 W1 E1 S1", "."},
      {".", "N1 W1 E1 S1", "N1 W1 E1 S1", "N1 W1 E1 S1", "."},
      {".", "N1 W1 E1 S1", "N1 W1 E1 S1", "N1 W1 E1 S1", "."},
      {".", ".", ".", ".", "."}}},
    {"All, then No borders",
     QRect(QPoint(2, 2), QPoint(4, 4)),
     {"AcBorderAll", "AcBorderNone"},
     {{".", ".", ".", ".", "."},
      {".", ".", ".", ".", "."},
      {".", ".", ".", ".", "."},
      {".", ".", ".", ".", "."},
      {".", ".", ".", ".", "."}}},
    {"Outer/thick leaves the inner edges bare",
     QRect(QPoint(2, 2), QPoint(4, 4)),
     {"AcBorderOuterMedium"},
     {{".", ".", ".", ".", "."},
      {".", "N2 W2", "N2", "N2 E2", "."},
      {".", "W2", ".", "E2", "."},
      {".", "W2 S2", "S2", "E2 S2", "."},
      {".", ".", ".", ".", "."}}},
    {"Outer/thick, then Inner adds thin lines between the columns only",
     QRect(QPoint(2, 2), QPoint(4, 4)),
     {"AcBorderOuterMedium", "AcBorderHCenter"},
     {{".", ".", ".", ".", "."},
      {".", "N2 W2 E1", "N2 W1 E1", "N2 W1 E2", "."},
      {".", "W2 E1", "W1 E1", "W1 E2", "."},
      {".", "W2 E1 S2", "W1 E1 S2", "W1 E2 S2", "."},
      {".", ".", ".", ".", "."}}},
    {"Bottom/double on one row underlines every cell",
     QRect(QPoint(2, 2), QPoint(4, 2)),
     {"AcBorderBottomDbl"},
     {{".", ".", ".", ".", "."},
      {".", "S3", "S3", "S3", "."},
      {".", ".", ".", ".", "."},
      {".", ".", ".", ".", "."},
      {".", ".", ".", ".", "."}}},
    {"Bottom/double on a block affects its last row",
     QRect(QPoint(2, 2), QPoint(4, 4)),
     {"AcBorderBottomDbl"},
     {{".", ".", ".", ".", "."},
      {".", ".", ".", ".", "."},
      {".", ".", ".", ".", "."},
      {".", "S3", "S3", "S3", "."},
      {".", ".", ".", ".", "."}}},
    {"Inner lines need two columns or two rows",
     QRect(QPoint(2, 2), QPoint(2, 4)),
     {"AcBorderHCenter", "AcBorderVCenter", "AcBorderTopBottomThick"},
     {{".", ".", ".", ".", "."},
      {".", "N1 S1", ".", ".", "."},
      {".", "N1 S1", ".", ".", "."},
      {".", "N1 S2", ".", ".", "."},
      {".", ".", ".", ".", "."}}},
    {"The later step's line style stays; other borders are kept",
     QRect(QPoint(1, 1), QPoint(2, 2)),
     {"AcBorderOuterMedium", "AcBorderInner", "AcBorderLeft", "AcBorderTopBottom"},
     {{"N1 W1 E1 S1", "N1 W1 E2 S1", ".", ".", "."},
      {"N1 W1 E1 S1", "N1 W1 E2 S1", ".", ".", "."},
      {".", ".", ".", ".", "."},
      {".", ".", ".", ".", "."},
      {".", ".", ".", ".", "."}}},
};

TEST_F(SheetCommands, BorderActionsDrawWhatTheirTagsSay)
{
    for (const BorderCase &c : kBorderCases) {
        SCOPED_TRACE(c.what);
        grid.clearGrid();
        grid.setColCount(Grid::kStartColCount);
        grid.setRowCount(Grid::kStartRowCount);
        select(c.range.left(), c.range.top(), c.range.right(), c.range.bottom());
        for (const char *name : c.actions)
            borderAction(name)->trigger();
        for (int row = 1; row <= 5; ++row) {
            for (int col = 1; col <= 5; ++col) {
                const QString expected = QString::fromLatin1(c.expected[row - 1][col - 1]);
                EXPECT_EQ(borders(col, row), expected == u'.' ? QString() : expected)
                    << "at column " << col << " row " << row;
                for (const CellBorder &border : format(col, row).borders)
                    EXPECT_TRUE(!border.present || border.color == 0) << "borders are black";
            }
        }
    }
}

TEST_F(SheetCommands, BorderActionsCarryTheirTagsOnceStartUpGaveThem)
{
    const std::pair<const char *, int> expected[] = {
        {"AcBorderNone", 0},
        {"AcBorderLeft", 0x0001},
        {"AcBorderHCenter", 0x0008},
        {"AcBorderRight", 0x0010},
        {"AcBorderTop", 0x0100},
        {"AcBorderVCenter", 0x0800},
        {"AcBorderBottom", 0x1000},
        {"AcBorderBottomDbl", 0x3000},
        {"AcBorderBottomMedium", 0x2000},
        {"AcBorderTopBottom", 0x1100},
        {"AcBorderTopBottomThick", 0x2100},
        {"AcBorderInner", 0x0808},
        {"AcBorderOuter", 0x1111},
        {"AcBorderOuterMedium", 0x2222},
        {"AcBorderAll", 0x1919},
    };
    SheetFormatPage fresh;
    ASSERT_EQ(fresh.borderActions().size(), 15);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(fresh.borderActions().at(i)->objectName(), QLatin1String(expected[i].first));
        EXPECT_EQ(fresh.borderActions().at(i)->property("tag").toInt(), 0) << "before start-up";
    }
    fresh.setBorderTags();
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(fresh.borderActions().at(i)->property("tag").toInt(), expected[i].second)
            << expected[i].first;

    QStringList menu;
    for (QAction *entry : page.BordersPopupMenu()->actions())
        menu << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
    EXPECT_EQ(menu.join(u'|'),
              QStringLiteral("No borders|-|Left|Inner|Right|-|Top|Inner|Bottom|Bottom/double|"
                             "Bottom/thick|-|Top and bottom|Top and bottom/thick|-|All inner|-|"
                             "Outer|Outer/thick|-|All"));

    // The drop-down button itself removes the borders.
    select(2, 2, 3, 3);
    borderAction("AcBorderAll")->trigger();
    page.TbBorders()->click();
    EXPECT_EQ(borders(2, 2), QString());
    EXPECT_EQ(borders(3, 3), QString());
}

TEST_F(SheetCommands, ACommandOverManyCellsIsOneChange)
{
    QSignalSpy changes(&grid.workbook(), &Workbook::changed);
    QSignalSpy repaints(grid.model(), &QAbstractItemModel::dataChanged);
    select(1, 1, 20, 50);
    borderAction("AcBorderAll")->trigger();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(repaints.count(), 1);
    page.tbBold1()->click();
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(repaints.count(), 2);
}

TEST_F(SheetCommands, StyleButtonsSetExactlyTheirStyleAndPassTheFontBoxOnToTheCursorCell)
{
    const struct
    {
        QToolButton *(SheetFormatPage::*button)() const;
        bool bold, italic, underline;
    } cases[] = {
        {&SheetFormatPage::tbBold1, true, false, false},
        {&SheetFormatPage::tbItalic1, false, true, false},
        {&SheetFormatPage::tbUnderline1, false, false, true},
    };
    for (const auto &c : cases) {
        for (const int clicks : {1, 2}) {
            CellFormat before;
            before.italic = true;
            before.bold = true;
            before.strikeOut = true;
            before.fontName = QStringLiteral("Courier");
            for (int row = 0; row < 3; ++row)
                sheet().setFormat(row, 0, before);
            select(1, 1, 1, 2); // the refresh shows the cells' font in the box...
            page.cboFont1()->setEditText(QStringLiteral("Serif")); // ...until the user types
            for (int i = 0; i < clicks; ++i)
                (page.*c.button)()->click();
            for (int row = 1; row <= 2; ++row) {
                EXPECT_EQ(format(1, row).bold, c.bold);
                EXPECT_EQ(format(1, row).italic, c.italic);
                EXPECT_EQ(format(1, row).underline, c.underline);
                EXPECT_FALSE(format(1, row).strikeOut);
            }
            EXPECT_EQ(format(1, 1).fontName, QStringLiteral("Serif")) << "the cursor cell";
            EXPECT_EQ(format(1, 2).fontName, QStringLiteral("Courier"));
            EXPECT_TRUE(format(1, 3).italic) << "outside the selection";
        }
    }
    // The menu's Ctrl+B runs the same shared handler.
    select(3, 3, 3, 3);
    shared.tbBoldClick();
    EXPECT_TRUE(format(3, 3).bold);
}

TEST_F(SheetCommands, AlignmentButtonsUseTheirTags)
{
    const std::pair<QToolButton *, int> cases[]
        = {{page.tbLeftAlign1(), 1}, {page.tbCenterAlign1(), 2}, {page.tbRightAlign1(), 3}};
    for (const auto &[button, expected] : cases) {
        select(2, 2, 3, 4);
        button->click();
        for (int row = 2; row <= 4; ++row)
            for (int col = 2; col <= 3; ++col)
                EXPECT_EQ(format(col, row).hAlign, expected);
        EXPECT_EQ(format(1, 2).hAlign, 0);
    }
}

TEST_F(SheetCommands, VerticalButtonsSetTheirAlignmentAndAPressedOneReturnsToTheDefault)
{
    select(2, 2, 3, 3);
    page.btnTopAlign()->click();
    EXPECT_EQ(format(2, 2).vAlign, 1);
    EXPECT_EQ(format(3, 3).vAlign, 1);
    EXPECT_TRUE(page.btnTopAlign()->isChecked());

    page.btnVBottomAlign()->click();
    EXPECT_EQ(format(3, 3).vAlign, 3);
    commands.GridSelection();
    EXPECT_FALSE(page.btnTopAlign()->isChecked()) << "put right by the refresh";
    EXPECT_TRUE(page.btnVBottomAlign()->isChecked());

    page.btnVBottomAlign()->click();
    EXPECT_EQ(format(2, 2).vAlign, 0);
    EXPECT_EQ(format(3, 3).vAlign, 0);
    EXPECT_FALSE(page.btnVBottomAlign()->isChecked());
}

TEST_F(SheetCommands, BackgroundBoxListsThePaletteAndSetsTheSelectedCells)
{
    QComboBox *box = page.CbBackgroundColor();
    ASSERT_EQ(box->count(), 24);
    EXPECT_EQ(box->itemText(0), QStringLiteral("no fill"));
    EXPECT_EQ(box->itemText(1), QStringLiteral("0: black"));
    EXPECT_EQ(box->itemText(6), QStringLiteral("5: yellow"));
    EXPECT_EQ(box->itemText(23), QStringLiteral("22: wheat"));

    select(1, 1, 2, 1);
    box->setCurrentIndex(6);
    emit box->activated(6);
    EXPECT_EQ(format(1, 1).background, 5);
    EXPECT_EQ(format(2, 1).background, 5);

    select(1, 1, 1, 1);
    box->setCurrentIndex(0);
    commands.GridSelection();
    EXPECT_EQ(box->currentIndex(), 6) << "one yellow cell shows the sixth palette entry";
    select(1, 1, 3, 1);
    commands.GridSelection();
    EXPECT_EQ(box->currentIndex(), 0) << "mixed backgrounds show no fill";

    select(2, 1, 2, 1);
    box->setCurrentIndex(0);
    emit box->activated(0);
    EXPECT_EQ(format(2, 1).background, -1);

    // A palette the workbook brings fills the box anew.
    QList<PaletteEntry> palette = Workbook::defaultPalette();
    palette.append({QStringLiteral("mauve"), QColor(224, 176, 255)});
    grid.workbook().setPalette(palette);
    commands.CbBackgroundColorGetColors();
    EXPECT_EQ(box->itemText(24), QStringLiteral("23: mauve"));
}

TEST_F(SheetCommands, RefreshShowsTheCommonFormatOrNothingWhereCellsDiffer)
{
    CellFormat big;
    big.fontName = QStringLiteral("Serif");
    big.fontSize = 17.6;
    big.bold = true;
    big.underline = true;
    big.vAlign = 2;
    sheet().setFormat(0, 0, big);
    sheet().setFormat(1, 0, big);
    select(1, 1, 1, 2);
    commands.GridSelection();
    EXPECT_EQ(page.seFontSize1()->value(), 18);
    EXPECT_EQ(page.cboFont1()->currentText(), QStringLiteral("Serif"));
    EXPECT_TRUE(page.tbBold1()->isChecked());
    EXPECT_FALSE(page.tbItalic1()->isChecked());
    EXPECT_TRUE(page.tbUnderline1()->isChecked());
    EXPECT_TRUE(page.btnVCenterAlign()->isChecked());

    select(1, 1, 1, 3); // the third cell has the default format
    commands.GridSelection();
    EXPECT_EQ(page.seFontSize1()->value(), 0);
    EXPECT_EQ(page.cboFont1()->currentIndex(), -1);
    EXPECT_TRUE(page.cboFont1()->currentText().isEmpty());
    EXPECT_FALSE(page.tbBold1()->isChecked());
    EXPECT_FALSE(page.tbUnderline1()->isChecked());
    EXPECT_FALSE(page.btnVCenterAlign()->isChecked());

    select(5, 5, 6, 6); // default cells: the grid's default font
    commands.GridSelection();
    EXPECT_EQ(page.seFontSize1()->value(), qRound(SheetTableModel::kDefaultFontSize));
    EXPECT_EQ(page.cboFont1()->currentText(), SheetTableModel::kDefaultFontName);
}

TEST_F(SheetCommands, FontBoxAndSizeBoxFormatTheCursorCellOnly)
{
    select(2, 2, 3, 3);
    page.seFontSize1()->setValue(18);
    page.cboFont1()->setEditText(QStringLiteral("Monospace"));
    emit page.seFontSize1()->editingFinished();
    EXPECT_EQ(format(2, 2).fontSize, 18);
    EXPECT_EQ(format(2, 2).fontName, QStringLiteral("Monospace"));
    EXPECT_EQ(format(3, 3).fontSize, 0);

    page.cboFont1()->setEditText(QStringLiteral("Serif"));
    emit page.cboFont1()->activated(0);
    EXPECT_EQ(format(2, 2).fontName, QStringLiteral("Serif"));
    EXPECT_TRUE(format(3, 2).fontName.isEmpty());

    select(2, 2, 2, 2);
    page.seFontSize1()->setValue(4);
    commands.GridSelection();
    EXPECT_EQ(page.seFontSize1()->value(), 18) << "the next refresh shows the cell's size";
}

TEST_F(SheetCommands, FontDialogShowsItsLastFontAndFormatsTheWholeSelection)
{
    CellFormat bold;
    bold.bold = true;
    bold.fontName = QStringLiteral("Courier");
    sheet().setFormat(1, 1, bold);
    FontChoice chosen;
    chosen.font = QFont(QStringLiteral("Serif"), 20);
    chosen.font.setItalic(true);
    dialogs.fontAnswers.enqueue(chosen);
    dialogs.fontAnswers.enqueue(std::nullopt);
    select(2, 2, 3, 2);
    page.btnFont1()->click();
    for (int col = 2; col <= 3; ++col) {
        EXPECT_EQ(format(col, 2).fontName, QStringLiteral("Serif"));
        EXPECT_EQ(format(col, 2).fontSize, 20);
        EXPECT_FALSE(format(col, 2).italic) << "the dialog's style is not used";
    }
    EXPECT_TRUE(format(2, 2).bold);
    EXPECT_NE(dialogs.fontPresets.first().font.family(), QStringLiteral("Courier"))
        << "not preset from the cells";

    select(4, 4, 4, 4);
    page.btnFont1()->click(); // cancelled
    EXPECT_EQ(dialogs.fontPresets.last().font.family(), QStringLiteral("Serif"));
    EXPECT_TRUE(format(4, 4).fontName.isEmpty());
}

struct RowColumnCase
{
    const char *what;
    QToolButton *(SheetFormatPage::*button)() const;
    QPoint cursorBefore; // grid column, row
    QPoint cursorAfter;
    QPoint contentAfter; // where the cursor's content went
};

TEST_F(SheetCommands, RowAndColumnButtonsMoveTheCellsAndTheCursor)
{
    const RowColumnCase cases[] = {
        {"insert row", &SheetFormatPage::ToolButton20, {2, 3}, {2, 4}, {2, 4}},
        {"delete row", &SheetFormatPage::ToolButton26, {2, 3}, {2, 3}, {0, 0}},
        {"insert column", &SheetFormatPage::ToolButton31, {2, 3}, {3, 3}, {3, 3}},
        {"delete column", &SheetFormatPage::ToolButton32, {2, 3}, {2, 3}, {0, 0}},
    };
    for (const RowColumnCase &c : cases) {
        SCOPED_TRACE(c.what);
        sheet().clear();
        sheet().setCellInput(c.cursorBefore.y() - 1, c.cursorBefore.x() - 1,
                             QStringLiteral("here"));
        sheet().setCellInput(3, 2, QStringLiteral("below right")); // grid C4
        sheet().setCellInput(0, 0, QStringLiteral("=C4"));
        grid.moveCursorTo(c.cursorBefore.x(), c.cursorBefore.y());
        (page.*c.button)()->click();
        EXPECT_EQ(QPoint(grid.col(), grid.row()), c.cursorAfter);
        EXPECT_EQ(sheet().value(0, 0).toString(), QStringLiteral("below right"))
            << "the formula follows its cell";
        if (!c.contentAfter.isNull()) {
            EXPECT_EQ(sheet().value(c.contentAfter.y() - 1, c.contentAfter.x() - 1).toString(),
                      QStringLiteral("here"));
        } else {
            EXPECT_NE(sheet().value(c.cursorBefore.y() - 1, c.cursorBefore.x() - 1).toString(),
                      QStringLiteral("here"));
        }
    }
}

TEST_F(SheetCommands, InsertingGrowsTheGridWhenTheLastUsedRowOrColumnIsItsLast)
{
    sheet().setCellInput(99, 0, QStringLiteral("last row"));
    grid.moveCursorTo(1, 50);
    page.ToolButton20()->click();
    EXPECT_EQ(grid.rowCount(), Grid::kStartRowCount + 1);
    EXPECT_EQ(sheet().value(100, 0).toString(), QStringLiteral("last row"));
    page.ToolButton20()->click(); // the moved row is in the grown grid's last row again
    EXPECT_EQ(grid.rowCount(), Grid::kStartRowCount + 2);

    sheet().setCellInput(0, 25, QStringLiteral("last column"));
    grid.moveCursorTo(3, 1);
    page.ToolButton31()->click();
    EXPECT_EQ(grid.colCount(), Grid::kStartColCount + 1);
    EXPECT_EQ(sheet().value(0, 26).toString(), QStringLiteral("last column"));

    grid.moveCursorTo(1, 1);
    const int rows = grid.rowCount();
    sheet().clear();
    page.ToolButton20()->click();
    EXPECT_EQ(grid.rowCount(), rows) << "no growth with room to spare";
}

} // namespace
