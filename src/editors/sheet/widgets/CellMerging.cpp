#include "CellMerging.h"

#include "Dialogs.h"
#include "Grid.h"
#include "SheetHistory.h"
#include "Workbook.h"
#include "Worksheet.h"

namespace {

bool holdsContent(const Worksheet::CellContent &cell)
{
    return !cell.formula.isEmpty()
        || (cell.value.isValid()
            && !(cell.value.typeId() == QMetaType::QString && cell.value.toString().isEmpty()));
}

// The range grown until every merge it touches lies wholly inside it.
QRect coveringMerges(const Worksheet &sheet, QRect range)
{
    for (bool grown = true; grown;) {
        grown = false;
        for (const QRect &merge : sheet.merges()) {
            if (merge.intersects(range) && !range.contains(merge)) {
                range |= merge;
                grown = true;
            }
        }
    }
    return range;
}

} // namespace

CellMerging::CellMerging(Grid &grid, Dialogs &dialogs, QWidget &window, QObject *parent)
    : QObject(parent), m_grid(grid), m_dialogs(dialogs), m_window(window)
{
}

QRect CellMerging::selectedMerge() const
{
    const QRect cells = m_grid.selectionRect().translated(-1, -1);
    if (cells.isEmpty())
        return {};
    const QRect merge = m_grid.worksheet().mergeAt(cells.top(), cells.left());
    return merge.contains(cells) ? merge : QRect();
}

void CellMerging::btnMergeCellsClick()
{
    const QRect cells = m_grid.selectionRect().translated(-1, -1);
    if (cells.isEmpty())
        return;
    if (const QRect merged = selectedMerge(); !merged.isNull()) {
        m_grid.history().changeSheets(tr("Unmerge Cells"),
                                      [&] { m_grid.worksheet().removeMerges(merged); });
        m_grid.selectCells(merged.translated(1, 1));
        return;
    }
    const QRect range = coveringMerges(m_grid.worksheet(), cells);
    if (range.width() * qint64(range.height()) < 2)
        return;
    merge(range);
}

void CellMerging::merge(const QRect &range)
{
    Worksheet &sheet = m_grid.worksheet();
    bool hidesContent = false;
    for (const auto &[key, cell] : sheet.contents(range))
        hidesContent |= holdsContent(cell) && key != Worksheet::key(range.top(), range.left());
    HiddenContent hidden = KeepHidden;
    if (hidesContent) {
        const int answer = m_dialogs.askChoice(
            &m_window,
            tr("Cells besides the first one of the range hold content. What should become of the "
               "content the merged cell hides?"),
            {tr("Move it into the first cell"), tr("Keep it in the hidden cells"),
             tr("Empty the hidden cells")});
        if (answer < 0)
            return;
        hidden = HiddenContent(answer);
    }
    m_grid.history().changeSheets(tr("Merge Cells"), [&] {
        const Workbook::UpdateGroup group(m_grid.workbook());
        if (hidden == MoveIntoFirst)
            moveIntoFirstCell(range);
        if (hidden != KeepHidden) {
            for (const auto &[key, cell] : sheet.contents(range))
                if (key != Worksheet::key(range.top(), range.left()) && holdsContent(cell))
                    sheet.setCellInput(Worksheet::rowOf(key), Worksheet::columnOf(key), QString());
        }
        sheet.addMerge(range);
    });
    m_grid.moveCursorTo(range.left() + 1, range.top() + 1);
}

// The first cell gets the texts the range shows, row by row, joined by spaces; content of one
// cell alone keeps its value.
void CellMerging::moveIntoFirstCell(const QRect &range)
{
    Worksheet &sheet = m_grid.worksheet();
    QStringList texts;
    QVariant only;
    for (const auto &[key, cell] : sheet.contents(range)) {
        if (!holdsContent(cell))
            continue;
        texts << sheet.displayText(Worksheet::rowOf(key), Worksheet::columnOf(key));
        only = cell.formula.isEmpty() ? cell.value : QVariant(texts.last());
    }
    sheet.setFormula(range.top(), range.left(), QString(),
                     texts.size() == 1 ? only : QVariant(texts.join(u' ')));
}
