// The sheet page, import, export and external editing driven through the real main window.
#include "AppPaths.h"
#include "ClickableLabel.h"
#include "ExchangeCommands.h"
#include "ExternalEdit.h"
#include "FormulaBar.h"
#include "Grid.h"
#include "ImageView.h"
#include "IniFile.h"
#include "Notebook.h"
#include "RichTextControl.h"
#include "ScriptedDialogs.h"
#include "SheetFile.h"
#include "SheetFormatCommands.h"
#include "SheetFormatPage.h"
#include "TestData.h"
#include "TfrmExternalBusy.h"
#include "TfrmMain.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pictures of the window for a person to look at, when MQ_SHEET_SCREENSHOTS names a folder.
void keepPicture(QWidget &widget, const char *name)
{
    const QString folder = qEnvironmentVariable("MQ_SHEET_SCREENSHOTS");
    if (!folder.isEmpty())
        widget.grab().save(folder + u'/' + QLatin1String(name));
}

class SheetWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        window.resize(1180, 700);
        window.show();
        window.FormCreate({{}, 0});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The editor pages work on the note on show.
        dialogs.inputAnswers.enqueue(QStringLiteral("Sheet note"));
        window.action(QStringLiteral("ToolButton5"))->trigger();
        window.notebook().FChanged = false;
    }
    void TearDown() override
    {
        EXPECT_TRUE(dialogs.unexpected.isEmpty()) << dialogs.unexpected.join(u',').toStdString();
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QToolButton *button(const char *name)
    {
        return window.findChild<QToolButton *>(QString::fromLatin1(name));
    }
    // Shows an editor page and lets the refresh catch up, as a tick of the timer does.
    void showPage(int page)
    {
        window.setPageIndex(page);
        window.Timer1Timer();
    }
    Grid &grid() { return window.grid(); }
    SheetFormatPage &page8() { return window.sheetFormatPage(); }
    void select(int left, int top, int right, int bottom)
    {
        grid().moveCursorTo(left, top);
        grid().selectionModel()->select(
            QItemSelection(grid().model()->index(top - 1, left - 1),
                           grid().model()->index(bottom - 1, right - 1)),
            QItemSelectionModel::ClearAndSelect);
    }
    QAction *borderAction(const char *name)
    {
        return window.findChild<QAction *>(QString::fromLatin1(name));
    }

    ScriptedDialogs dialogs;
    TfrmMain window {dialogs};
    QTemporaryDir dir;
};

TEST_F(SheetWindow, TheSheetPageBringsItsToolsAndWorkInTheGridMarksTheNotebookChanged)
{
    showPage(2);
    auto *format = window.findChild<QStackedWidget *>(QStringLiteral("nbFormat"));
    EXPECT_EQ(format->currentWidget(), &page8());
    EXPECT_EQ(window.findChild<QGroupBox *>(QStringLiteral("grpFormat"))->title(),
              QStringLiteral("Sheet Editing"));
    EXPECT_TRUE(button("btnImport1")->isEnabled());
    EXPECT_TRUE(button("btnExport1")->isEnabled());
    EXPECT_FALSE(button("btnStartExternalEdit1")->isEnabled());
    EXPECT_FALSE(button("btnCut")->isEnabled());
    EXPECT_EQ(window.sheetColumnCount(), 27);
    EXPECT_EQ(window.sheetRowCount(), 101);
    EXPECT_EQ(borderAction("AcBorderAll")->property("tag").toInt(), 0x1919) << "given at start-up";

    // Formatting commands change the cells, and so the notebook.
    grid().worksheet().setCellInput(1, 1, QStringLiteral("Total"));
    grid().worksheet().setCellInput(1, 2, QStringLiteral("=2*21"));
    select(2, 2, 4, 4);
    borderAction("AcBorderOuterMedium")->trigger();
    page8().tbBold1()->click();
    window.action(QStringLiteral("mnuCentre"))->trigger(); // the menu's shared handler
    EXPECT_TRUE(grid().worksheet().format(3, 3).bold);
    EXPECT_EQ(grid().worksheet().format(3, 3).hAlign, 2);
    EXPECT_TRUE(window.notebook().FChanged);

    // The refresh shows the selection's format on the sheet's tools.
    page8().tbBold1()->setChecked(false);
    window.Timer1Timer();
    EXPECT_TRUE(page8().tbBold1()->isChecked());

    // The change shows in the title at the next tick; a click in the grid is none.
    window.Timer1Timer();
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral(" - *")));
    window.notebook().FChanged = false;
    const QRect cell = grid().visualRect(grid().model()->index(5, 5));
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(window.notebook().FChanged);
    // Background and a double line through the real controls, for the eye as well.
    select(2, 2, 4, 2);
    QComboBox *fill = page8().CbBackgroundColor();
    fill->setCurrentIndex(6);
    emit fill->activated(6);
    EXPECT_EQ(grid().worksheet().format(1, 3).background, 5);
    select(2, 5, 4, 5);
    borderAction("AcBorderBottomDbl")->trigger();
    EXPECT_EQ(grid().worksheet().format(4, 2).border(BorderSide::South).style, LineStyle::Double);
    select(3, 3, 3, 3);
    window.Timer1Timer();
    EXPECT_TRUE(page8().tbBold1()->isChecked());
    keepPicture(window, "sheet-page.png");

    // Clear empties the grid, a change of the note, and the grid can be typed into again.
    window.notebook().FChanged = false;
    button("ToolButton12")->click();
    EXPECT_TRUE(grid().worksheet().usedRange().isNull());
    EXPECT_EQ(window.sheetColumnCount(), 27);
    EXPECT_EQ(window.sheetRowCount(), 101);
    EXPECT_TRUE(window.notebook().FChanged);
}

// Types into the grid cell under the cursor through whatever has the keyboard, as the user does.
void typeIntoFocus(const QString &text)
{
    QTest::keyClick(QApplication::focusWidget(), text.at(0).toLatin1());
    QWidget *editor = QApplication::focusWidget();
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

TEST_F(SheetWindow, UndoAndRedoFollowTheGridAndMarkTheNotebookChanged)
{
    showPage(2);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid().setFocus();
    grid().moveCursorTo(1, 1);
    typeIntoFocus(QStringLiteral("12"));
    typeIntoFocus(QStringLiteral("=A1/4"));
    EXPECT_EQ(grid().worksheet().value(1, 0), QVariant(3.0));
    QAction *undo = window.action(QStringLiteral("mnuUndo"));
    QAction *redo = window.action(QStringLiteral("mnuRedo"));
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    window.notebook().FChanged = false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(grid().worksheet().value(1, 0).isValid());
    EXPECT_TRUE(window.notebook().FChanged) << "an undone edit is a change";
    EXPECT_TRUE(redo->isEnabled());
    undo->trigger(); // the menu's Undo, on the sheet page
    EXPECT_FALSE(grid().worksheet().value(0, 0).isValid());
    EXPECT_FALSE(undo->isEnabled());

    window.notebook().FChanged = false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(grid().worksheet().value(0, 0), QVariant(12.0));
    EXPECT_TRUE(window.notebook().FChanged);
    redo->trigger();
    EXPECT_EQ(grid().worksheet().value(1, 0), QVariant(3.0));

    // The Edit menu's clipboard commands work on the cells too.
    select(1, 1, 1, 2);
    window.action(QStringLiteral("mnuCopy"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12\n3\n"));
    grid().moveCursorTo(3, 1);
    window.action(QStringLiteral("mnuPaste"))->trigger();
    EXPECT_EQ(grid().worksheet().formula(1, 2), QStringLiteral("C1/4"));

    // The formula bar above the grid follows the cursor.
    auto *bar = window.findChild<FormulaBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    grid().moveCursorTo(3, 2);
    EXPECT_EQ(bar->cellAddress()->text(), QStringLiteral("C2"));
    EXPECT_EQ(bar->formula()->text(), QStringLiteral("=C1/4"));
}

// Keys in the grid as a Calc user presses them. These run on the X11 platform too (a CTest run
// under Xvfb with QT_QPA_PLATFORM=xcb), where Qt's key bindings differ from the offscreen ones.
class SheetKeys : public SheetWindow
{
protected:
    void SetUp() override
    {
        SheetWindow::SetUp();
        showPage(2);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid().setFocus();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QCoreApplication::processEvents();
    }
    Worksheet &sheet() { return grid().worksheet(); }
    QPoint cursor() { return {grid().col(), grid().row()}; }
};

TEST_F(SheetKeys, CtrlDFillsDownAndDeleteEmpties)
{
    grid().moveCursorTo(1, 1);
    typeIntoFocus(QStringLiteral("5"));
    grid().moveCursorTo(2, 1);
    typeIntoFocus(QStringLiteral("=A1*2"));
    select(1, 1, 2, 3);
    press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(sheet().value(2, 0), QVariant(5.0));
    EXPECT_EQ(sheet().formula(2, 1), QStringLiteral("A3*2"));
    EXPECT_EQ(sheet().value(2, 1), QVariant(10.0));
    select(1, 2, 2, 3);
    press(Qt::Key_Delete);
    EXPECT_FALSE(sheet().value(2, 0).isValid());
    EXPECT_TRUE(sheet().formula(2, 1).isEmpty());
    EXPECT_EQ(sheet().value(0, 0), QVariant(5.0));
}

TEST_F(SheetKeys, TheGridGrowsAsTheUserTypesAndMovesPastItsEdge)
{
    grid().moveCursorTo(1, 99);
    for (const char *typed : {"a", "b", "c", "d"})
        typeIntoFocus(QString::fromLatin1(typed));
    EXPECT_EQ(sheet().value(98, 0), QVariant(QStringLiteral("a")));
    EXPECT_EQ(sheet().value(99, 0), QVariant(QStringLiteral("b")));
    EXPECT_EQ(sheet().value(100, 0), QVariant(QStringLiteral("c")));
    EXPECT_EQ(sheet().value(101, 0), QVariant(QStringLiteral("d")));
    EXPECT_EQ(cursor(), QPoint(1, 103));
    EXPECT_GT(window.sheetRowCount(), 103);

    // Arrows and Tab go on past the last row and column.
    const int rows = window.sheetRowCount();
    grid().moveCursorTo(1, rows - 1);
    press(Qt::Key_Down);
    EXPECT_EQ(cursor(), QPoint(1, rows));
    const int columns = window.sheetColumnCount();
    grid().moveCursorTo(columns - 1, 1);
    press(Qt::Key_Right);
    press(Qt::Key_Tab);
    EXPECT_EQ(cursor(), QPoint(columns + 1, 1));
    typeIntoFocus(QStringLiteral("far"));
    EXPECT_EQ(sheet().value(0, columns), QVariant(QStringLiteral("far")));

    // The name box goes to any cell of the sheet, and refuses what lies beyond it.
    auto *bar = window.findChild<FormulaBar *>();
    ASSERT_NE(bar, nullptr);
    const struct
    {
        const char *typed;
        QPoint reached;
    } names[] = {
        {"A5000", {1, 5000}},
        {"XFD1048576", {16384, 1048576}},
        {"A1048577", {16384, 1048576}}, // beyond the sheet: stays
        {"C250", {3, 250}},
    };
    for (const auto &name : names) {
        bar->cellAddress()->setFocus();
        bar->cellAddress()->selectAll();
        QTest::keyClicks(bar->cellAddress(), QString::fromLatin1(name.typed));
        QTest::keyClick(bar->cellAddress(), Qt::Key_Return);
        EXPECT_EQ(cursor(), name.reached) << name.typed;
    }
    grid().setFocus();
    typeIntoFocus(QStringLiteral("there"));
    EXPECT_EQ(sheet().value(249, 2), QVariant(QStringLiteral("there")));
    EXPECT_EQ(cursor(), QPoint(3, 251));
}

TEST_F(SheetKeys, F2EditsAtTheEndAndAnApostropheMarksText)
{
    grid().moveCursorTo(1, 1);
    typeIntoFocus(QStringLiteral("=1+2"));
    grid().moveCursorTo(1, 1);
    press(Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("+4"));
    press(Qt::Key_Return);
    EXPECT_EQ(sheet().formula(0, 0), QStringLiteral("1+2+4"));
    EXPECT_EQ(sheet().value(0, 0), QVariant(7.0));

    // '0012 is the text 0012, and editing it again keeps it text.
    grid().moveCursorTo(1, 2);
    typeIntoFocus(QStringLiteral("'0012"));
    EXPECT_EQ(sheet().value(1, 0), QVariant(QStringLiteral("0012")));
    grid().moveCursorTo(1, 2);
    press(Qt::Key_F2);
    EXPECT_EQ(qobject_cast<QLineEdit *>(QApplication::focusWidget())->text(),
              QStringLiteral("'0012"));
    press(Qt::Key_Return);
    EXPECT_EQ(sheet().value(1, 0), QVariant(QStringLiteral("0012")));
    // Before other text an apostrophe is part of it, as in Calc.
    typeIntoFocus(QStringLiteral("'quoted"));
    EXPECT_EQ(sheet().value(2, 0), QVariant(QStringLiteral("'quoted")));

    // Plain text pasted reads as typed: "0012" is the number 12, as Calc pastes plain text.
    QApplication::clipboard()->setText(QStringLiteral("0012"));
    grid().moveCursorTo(1, 4);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(sheet().value(3, 0), QVariant(12.0));
}

// Formulas the engine cannot calculate come in as written, keep their results, and the user is
// told how many.
TEST_F(SheetWindow, ImportingFormulasTheEngineCannotCalculateSaysHowMany)
{
    Workbook book;
    book.setAutoCalculate(false);
    book.worksheet()->setValue(0, 0, 6.0);
    book.worksheet()->setFormula(0, 1, QStringLiteral("EUROCONVERT(A1,\"DEM\",\"EUR\")"), 3.07);
    book.worksheet()->setFormula(1, 1, QStringLiteral("A1*2"), 12.0);
    SheetFile::save(book, path("in.xls"));
    showPage(2);
    dialogs.fileAnswers.enqueue(path("in.xls"));
    button("btnImport1")->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().startsWith(QStringLiteral("1 formula uses what")))
        << dialogs.messages.first().toStdString();
    EXPECT_EQ(grid().worksheet().formula(0, 1), QStringLiteral("EUROCONVERT(A1,\"DEM\",\"EUR\")"));
    EXPECT_EQ(grid().worksheet().value(0, 1), QVariant(3.07));
    EXPECT_FALSE(grid().model()->index(0, 1).data(Qt::ToolTipRole).toString().isEmpty());
    EXPECT_TRUE(grid().model()->index(1, 1).data(Qt::ToolTipRole).toString().isEmpty());
}

TEST_F(SheetWindow, AfterAToolTheKeyboardIsTheGridsAgain)
{
    showPage(2);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const struct
    {
        const char *what;
        std::function<void()> use;
    } tools[] = {
        {"background box",
         [this] {
             page8().CbBackgroundColor()->setFocus();
             QTest::keyClick(page8().CbBackgroundColor(), Qt::Key_Down);
         }},
        {"number format box",
         [this] {
             page8().cbNumberFormat()->setFocus();
             QTest::keyClick(page8().cbNumberFormat(), Qt::Key_Down);
         }},
        {"font size box",
         [this] {
             page8().seFontSize1()->setFocus();
             page8().seFontSize1()->selectAll();
             QTest::keyClicks(page8().seFontSize1(), QStringLiteral("14"));
             QTest::keyClick(page8().seFontSize1(), Qt::Key_Return);
         }},
        {"bold button, after the font box had the keyboard",
         [this] {
             page8().cboFont1()->setFocus();
             QTest::mouseClick(page8().tbBold1(), Qt::LeftButton);
         }},
    };
    int row = 1;
    for (const auto &tool : tools) {
        grid().moveCursorTo(1, row);
        tool.use();
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), &grid()) << tool.what;
        typeIntoFocus(QStringLiteral("ab"));
        EXPECT_EQ(grid().worksheet().value(row - 1, 0), QVariant(QStringLiteral("ab")))
            << tool.what;
        ++row;
    }
}

TEST_F(SheetWindow, AtTheDesignedWidthEverySheetToolIsVisible)
{
    window.resize(1019, 675);
    showPage(2);
    QCoreApplication::processEvents();
    for (QToolBar *bar : page8().findChildren<QToolBar *>()) {
        const auto *more = bar->findChild<QWidget *>(QStringLiteral("qt_toolbar_ext_button"));
        EXPECT_TRUE(!more || !more->isVisible()) << "tools hidden behind the extension button";
        for (QAction *action : bar->actions()) {
            QWidget *tool = bar->widgetForAction(action);
            if (!tool || action->isSeparator())
                continue;
            EXPECT_TRUE(tool->isVisible()) << tool->objectName().toStdString();
            EXPECT_TRUE(bar->rect().contains(tool->geometry())) << tool->objectName().toStdString();
        }
    }
    // Something to look at: a title running on, a date column, a sum in the formula bar.
    Worksheet &sheet = grid().worksheet();
    sheet.setCellInput(0, 0, QStringLiteral("Deliveries of the first week of March"));
    CellFormat date;
    date.numberFormat = QStringLiteral("yyyy-mm-dd");
    for (int row = 2; row <= 4; ++row) {
        sheet.setCellInput(row, 0, QString::number(45716 + row));
        sheet.setFormat(row, 0, date);
        sheet.setCellInput(row, 1, QString::number(row * 12.5));
    }
    sheet.setCellInput(5, 1, QStringLiteral("=SUM(B3:B5)"));
    // The date column made wide enough for whole dates, as the user drags its header.
    const int dateWidth = grid().fontMetrics().horizontalAdvance(QStringLiteral("2025-03-02"));
    grid().horizontalHeader()->resizeSection(0, dateWidth + 16);
    EXPECT_EQ(sheet.columnWidth(0), dateWidth + 16) << "the width goes with the sheet";
    grid().moveCursorTo(2, 6);
    EXPECT_EQ(grid().model()->index(2, 0).data().toString(), QStringLiteral("2025-03-02"));
    keepPicture(window, "sheet-page-1019.png");
}

TEST_F(SheetWindow, ASheetAsLargeAsXlsxAllowsOpensAndTheAddressBoxReachesItsLastCell)
{
    showPage(2);
    dialogs.fileAnswers.enqueue(testDataPath(QStringLiteral("sheet/large-libreoffice.xlsx")));
    button("btnImport1")->click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_EQ(grid().worksheet().cells().size(), 5u);

    // The address box takes the user to the last cell, and the formula bar shows it.
    auto *bar = window.findChild<FormulaBar *>();
    ASSERT_NE(bar, nullptr);
    bar->cellAddress()->setFocus();
    bar->cellAddress()->selectAll();
    QTest::keyClicks(bar->cellAddress(), QStringLiteral("XFD1048576"));
    QTest::keyClick(bar->cellAddress(), Qt::Key_Return);
    EXPECT_EQ(QPoint(grid().col(), grid().row()), QPoint(16384, 1048576));
    EXPECT_EQ(bar->formula()->text(), QStringLiteral("last"));
    QCoreApplication::processEvents();
    keepPicture(window, "sheet-large-last-cell.png");

    // The classic Excel format cannot hold it: the export says which cell, and writes nothing.
    dialogs.fileAnswers.enqueue(path("large.xls"));
    button("btnExport1")->click();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains(QLatin1String("Cell XFD1 and 2 more")))
        << dialogs.errors.first().toStdString();
    dialogs.errors.clear();
    EXPECT_FALSE(QFile::exists(path("large.xls")));
    dialogs.fileAnswers.enqueue(path("large.xlsx"));
    button("btnExport1")->click();
    Workbook written;
    SheetFile::load(written, path("large.xlsx"));
    EXPECT_EQ(written.worksheet()->value(1048575, 16383), QStringLiteral("last"));
}

TEST_F(SheetWindow, EachPageExportsAndImportsItsOwnContent)
{
    // Rich text.
    window.reEdit()->insertPlainText(QStringLiteral("words of the note"));
    showPage(0);
    dialogs.fileAnswers.enqueue(path("note.rtf"));
    button("btnExport1")->click();
    EXPECT_TRUE(readFile(path("note.rtf")).contains("words of the note"));
    window.reEdit()->clearContent();
    dialogs.fileAnswers.enqueue(path("note.rtf"));
    button("btnImport1")->click();
    EXPECT_EQ(window.reEdit()->plainText().trimmed(), QStringLiteral("words of the note"));

    // Picture: the import marks the notebook changed.
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(path("in.jpg"), "JPEG"));
    showPage(1);
    window.notebook().FChanged = false;
    dialogs.fileAnswers.enqueue(path("in.jpg"));
    button("btnImport1")->click();
    EXPECT_TRUE(window.picture().hasPicture());
    EXPECT_TRUE(window.notebook().FChanged);
    dialogs.fileAnswers.enqueue(path("out.jpg"));
    button("btnExport1")->click();
    EXPECT_EQ(readFile(path("out.jpg")), readFile(path("in.jpg")));

    // Sheet.
    showPage(2);
    window.notebook().FChanged = false;
    grid().worksheet().setCellInput(0, 0, QStringLiteral("7"));
    grid().worksheet().setCellInput(0, 1, QStringLiteral("=A1+1"));
    dialogs.fileAnswers.enqueue(path("sheet.csv"));
    button("btnExport1")->click();
    grid().worksheet().clear();
    dialogs.fileAnswers.enqueue(path("sheet.csv"));
    button("btnImport1")->click();
    EXPECT_EQ(grid().worksheet().value(0, 1), QVariant(8.0));
    EXPECT_TRUE(dialogs.fileDialogs.last().startsWith(QStringLiteral("Load From File...|")));
    EXPECT_TRUE(window.notebook().FChanged) << "the imported cells are the note's";

    // A sheet file that cannot be read is reported; the grid keeps its cells.
    dialogs.fileAnswers.enqueue(path("missing.xlsx"));
    button("btnImport1")->click();
    ASSERT_EQ(dialogs.errors.size(), 1);
    dialogs.errors.clear();
    EXPECT_EQ(grid().worksheet().value(0, 0), QVariant(7.0));

    // The File menu's entries work on the rich text whatever page is shown.
    dialogs.fileAnswers.enqueue(path("from-menu.rtf"));
    window.action(QStringLiteral("mnuExportRtf"))->trigger();
    EXPECT_TRUE(readFile(path("from-menu.rtf")).contains("words of the note"));
    dialogs.fileAnswers.enqueue(QString());
    window.action(QStringLiteral("mnuImportRtf"))->trigger();
    EXPECT_EQ(dialogs.fileDialogs.last(), QStringLiteral("|Rich Text Files (*.rtf)"));

    // Tasks: the buttons are disabled and the commands do nothing.
    showPage(3);
    const int shown = dialogs.fileDialogs.size();
    EXPECT_FALSE(button("btnExport1")->isEnabled());
    window.exchange().btnExport1Click();
    window.exchange().btnImport1Click();
    EXPECT_EQ(dialogs.fileDialogs.size(), shown);
}

TEST_F(SheetWindow, AnOutsideProgramEditsTheNoteWhileTheWindowWaits)
{
    const QString editor = path("editor.sh");
    QFile file(editor);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nprintf '{\\\\rtf1\\\\ansi Rewritten outside\\\\par}' > \"$1\"\n"
               "touch \"$(dirname \"$0\")/done\"\n");
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    {
        IniFile settings(AppPaths::settingsFile());
        settings.writeString(QStringLiteral("Settings"), QStringLiteral("ExternalEditor"), editor);
        settings.save();
    }
    window.externalEdit().reloadDelayMs = 0;
    window.reEdit()->insertPlainText(QStringLiteral("before"));
    showPage(0);

    double opacity = 0;
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto *busy = qobject_cast<TfrmExternalBusy *>(QApplication::activeModalWidget());
        if (!busy)
            return;
        if (!QFile::exists(path("done"))) {
            if (waited.elapsed() > 20000) {
                ADD_FAILURE() << "the outside editor never ran";
                busy->reject();
            }
            return;
        }
        poll.stop();
        opacity = window.windowOpacity();
        if (!qEnvironmentVariableIsEmpty("MQ_SHEET_SCREENSHOTS")
            && QTest::qWaitForWindowExposed(busy)) {
            QTest::qWait(300);
            window.screen()->grabWindow(0).save(qEnvironmentVariable("MQ_SHEET_SCREENSHOTS")
                                                + QStringLiteral("/external-edit-screen.png"));
        }
        keepPicture(*busy, "external-busy.png");
        QTest::mouseClick(busy->Image1(), Qt::LeftButton);
    });
    poll.start(10);
    button("btnStartExternalEdit1")->click();

    EXPECT_EQ(window.reEdit()->plainText().trimmed(), QStringLiteral("Rewritten outside"));
    EXPECT_NEAR(opacity, 75.0 / 255.0, 0.01);
    EXPECT_EQ(window.windowOpacity(), 1.0);
    IniFile settings(AppPaths::settingsFile());
    settings.writeString(QStringLiteral("Settings"), QStringLiteral("ExternalEditor"), QString());
    settings.save();
}

} // namespace
