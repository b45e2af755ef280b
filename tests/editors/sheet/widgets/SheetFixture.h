#pragma once

#include "FormattingCommands.h"
#include "Grid.h"
#include "RichTextControl.h"
#include "ScriptedDialogs.h"
#include "SheetFormatCommands.h"
#include "SheetFormatPage.h"
#include "TextFormatPage.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// The grid with its formatting page and commands, the shared handlers on the sheet page, as the
// main window puts them together.
class SheetFixture : public ::testing::Test
{
protected:
    SheetFixture()
        : shared(
            reEdit, textPage, [] { return 2; }, dialogs, window),
          commands(grid, page, shared, dialogs, window)
    {
        page.setBorderTags();
        page.fillFonts();
        grid.resize(800, 600);
        grid.show();
    }
    void TearDown() override
    {
        EXPECT_TRUE(dialogs.unexpected.isEmpty()) << dialogs.unexpected.join(u',').toStdString();
    }

    // Selects a range given in grid columns and rows, the cursor at its top-left cell.
    void select(int left, int top, int right, int bottom)
    {
        grid.moveCursorTo(left, top);
        QAbstractItemModel *model = grid.model();
        grid.selectionModel()->select(
            QItemSelection(model->index(top - 1, left - 1), model->index(bottom - 1, right - 1)),
            QItemSelectionModel::ClearAndSelect);
    }
    Worksheet &sheet() { return grid.worksheet(); }
    // The format of the grid cell (col, row).
    const CellFormat &format(int col, int row) { return sheet().format(row - 1, col - 1); }
    QAction *borderAction(const char *name)
    {
        for (QAction *action : page.borderActions()) {
            if (action->objectName() == QLatin1String(name))
                return action;
        }
        ADD_FAILURE() << "no border action " << name;
        return page.AcBorderNone();
    }
    // The borders of a grid cell: "N2 W1" lists each present side with its line style.
    QString borders(int col, int row)
    {
        static const char *const kSides[] = {"N", "W", "E", "S"};
        QStringList present;
        for (int side = 0; side < 4; ++side) {
            const CellBorder &border = format(col, row).borders[side];
            if (border.present)
                present << QStringLiteral("%1%2")
                               .arg(QLatin1String(kSides[side]))
                               .arg(int(border.style));
        }
        return present.join(u' ');
    }

    QWidget window;
    RichTextControl reEdit;
    TextFormatPage textPage;
    ScriptedDialogs dialogs;
    FormattingCommands shared;
    Grid grid;
    SheetFormatPage page;
    SheetFormatCommands commands;
};

// The grid with the keyboard, typed into as the user does.
class GridFixture : public SheetFixture
{
protected:
    void SetUp() override
    {
        grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
    }
    // Types into the grid as the user does: the first key opens the cell's editor.
    void type(const QString &text, Qt::Key end)
    {
        QTest::keyClick(&grid, text.at(0).toLatin1());
        QLineEdit *editor = editorOpen();
        ASSERT_NE(editor, nullptr) << "typing opens an editor";
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, end);
        QCoreApplication::processEvents(); // the item delegate ends an edit by Enter queued
    }
    QLineEdit *editorOpen()
    {
        for (QLineEdit *editor : grid.viewport()->findChildren<QLineEdit *>()) {
            if (editor->isVisible())
                return editor;
        }
        return nullptr;
    }
    QString shown(int col, int row)
    {
        return grid.model()->index(row - 1, col - 1).data().toString();
    }
    QImage picture() { return grid.viewport()->grab().toImage(); }
    QRect cellRect(int col, int row)
    {
        return grid.visualRect(grid.model()->index(row - 1, col - 1));
    }
};
