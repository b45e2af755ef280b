#pragma once

#include "Dialogs.h"
#include "SheetFormatting.h"

#include <QObject>
#include <QRect>

#include <functional>

class CellMerging;
class FormattingCommands;
class Grid;
class QToolButton;
class SheetFormatPage;
struct CellFormat;

// The commands of the sheet's formatting page and the sheet's side of the shared formatting
// handlers: font, styles, alignments, background, borders, inserting and deleting rows and
// columns, and merging cells, on the grid's selection; and the page's refresh from the selection.
class SheetFormatCommands : public QObject, public SheetFormatting
{
    Q_OBJECT
public:
    // Connects the page's controls: the shared ones to the handlers of shared, which hands their
    // sheet branch back here while the sheet is on show. Dialogs are shown over window.
    SheetFormatCommands(Grid &grid, SheetFormatPage &page, FormattingCommands &shared,
                        Dialogs &dialogs, QWidget &window, QObject *parent = nullptr);
    ~SheetFormatCommands() override;

    // The page's controls from the selection's common format; errors leave them as far as
    // they got.
    void GridSelection();

    // SheetFormatting
    void setOneStyle(RichTextControl::FontStyle style) override;
    void alignByTag(int tag) override;
    void cboFontChange() override;
    void seFontSizeChange() override;
    void btnFontClick() override;

    // Top, middle or bottom by the button's tag (111 to 113); a pressed button goes back to
    // the default alignment.
    void btnTopAlignClick(QToolButton *button);
    void CbBackgroundColorGetColors();
    void CbBackgroundColorSelect();
    // The selected cells get the number format of the box's kind.
    void cbNumberFormatSelect();
    // Draws the borders a border action's tag describes on the selection; tag 0 removes them.
    void AcBorderNoneExecute(int tag);
    void ToolButton20Click(); // insert a row at the cursor
    void ToolButton26Click(); // delete the cursor's row
    void ToolButton31Click(); // insert a column at the cursor
    void ToolButton32Click(); // delete the cursor's column

private:
    void connectPage(FormattingCommands &shared);
    void run(const std::function<void()> &handler);
    // The selection in worksheet rows and columns; empty when the grid has no cells.
    QRect selectedCells() const;
    // Changes the format of every selected cell in one grouped change.
    void formatSelection(const std::function<void(CellFormat &)> &change);
    void formatCursorCell(const std::function<void(CellFormat &)> &change);
    // Runs a change of the selection and the cursor cell as one undo step.
    void recorded(const QString &text, const std::function<void()> &change);
    void drawBorders(int tag);
    void fontNameFromBoxToCursorCell();
    void refresh();

    Grid &m_grid;
    SheetFormatPage &m_page;
    FormattingCommands &m_shared;
    Dialogs &m_dialogs;
    QWidget &m_window;
    FontChoice m_lastFont; // the font dialog shows the font it last gave
    CellMerging *m_merging;
};
