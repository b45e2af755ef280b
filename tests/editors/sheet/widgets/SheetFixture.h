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

#include <QItemSelectionModel>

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
