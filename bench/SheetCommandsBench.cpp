// The sheet's formatting commands on large selections: the refresh that runs on every 150 ms tick
// and every selection change, and the border and style commands over a whole filled sheet, each
// against the floor of writing one format per cell straight into the worksheet.
#include "BenchSupport.h"
#include "FormattingCommands.h"
#include "Grid.h"
#include "RichTextControl.h"
#include "ScriptedDialogs.h"
#include "SheetFormatCommands.h"
#include "SheetFormatPage.h"
#include "TextFormatPage.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QToolButton>

#include <cstdio>

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 26;

void fill(Grid &grid)
{
    bench::Random random(7);
    Worksheet &sheet = grid.worksheet();
    sheet.clear();
    const Workbook::UpdateGroup group(grid.workbook());
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kColumns; ++col)
            sheet.setValue(row, col, double(random.below(100000)));
    grid.setRowCount(kRows + 1);
}

void selectAll(Grid &grid)
{
    grid.moveCursorTo(1, 1);
    grid.selectionModel()->select(
        QItemSelection(grid.model()->index(0, 0), grid.model()->index(kRows - 1, kColumns - 1)),
        QItemSelectionModel::ClearAndSelect);
}

QAction *action(SheetFormatPage &page, const char *name)
{
    for (QAction *entry : page.borderActions())
        if (entry->objectName() == QLatin1String(name))
            return entry;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget window;
    RichTextControl reEdit;
    TextFormatPage textPage;
    ScriptedDialogs dialogs;
    FormattingCommands shared(
        reEdit, textPage, [] { return 2; }, dialogs, window);
    Grid grid;
    SheetFormatPage page;
    SheetFormatCommands commands(grid, page, shared, dialogs, window);
    page.setBorderTags();
    grid.resize(1000, 700);
    grid.show();

    std::printf("sheet of %d rows x %d columns of numbers, the whole sheet selected\n", kRows,
                kColumns);
    const auto prepare = [&] {
        fill(grid);
        selectAll(grid);
    };

    // Floor: one format written into every cell in one group, as plain as a command can be.
    const double floor = bench::bestOfRuns(
        3,
        [&] {
            Worksheet &sheet = grid.worksheet();
            const Workbook::UpdateGroup group(grid.workbook());
            CellFormat bold;
            bold.bold = true;
            for (int row = 0; row < kRows; ++row)
                for (int col = 0; col < kColumns; ++col)
                    sheet.setFormat(row, col, bold);
        },
        prepare);
    std::printf("floor: setFormat on every cell          %8.1f ms\n", floor * 1e3);

    const struct
    {
        const char *what;
        std::function<void()> work;
    } commandsToTime[] = {
        {"Bold (tbBold1)", [&] { page.tbBold1()->click(); }},
        {"All borders (AcBorderAll)", [&] { action(page, "AcBorderAll")->trigger(); }},
        {"Outer/thick (AcBorderOuterMedium)",
         [&] { action(page, "AcBorderOuterMedium")->trigger(); }},
        {"No borders (AcBorderNone)", [&] { page.AcBorderNone()->trigger(); }},
        {"insert row at the top (ToolButton20)",
         [&] {
             grid.moveCursorTo(1, 1);
             page.ToolButton20()->click();
         }},
    };
    for (const auto &c : commandsToTime) {
        const double seconds = bench::bestOfRuns(3, c.work, prepare);
        std::printf("%-38s %8.1f ms  %6.2f x floor\n", c.what, seconds * 1e3, seconds / floor);
    }

    prepare();
    page.tbBold1()->click();
    action(page, "AcBorderAll")->trigger();
    const double refresh = bench::bestOfRuns(20, [&] { commands.GridSelection(); });
    std::printf("refresh of the page (GridSelection)     %8.3f ms  %6.2f %% of the 150 ms tick\n",
                refresh * 1e3, refresh / 0.150 * 100);
    return 0;
}
