#pragma once

#include <QObject>
#include <QRect>

class Grid;
class QMimeData;

// What the grid's keys do to cells beyond typing: copy, cut and paste of ranges, fill down and
// clearing. Each command that changes cells is one undo step.
//
// Copying offers the cells as tab-separated text and as an HTML table, which other spreadsheet
// programs read; within the program the cells themselves go along too, so that a paste here
// brings formulas (their relative references moved) and formats. Pasting reads the program's
// own cells, else an HTML table, else tab-separated text, into the range from the cursor cell.
class GridCellCommands : public QObject
{
    Q_OBJECT
public:
    explicit GridCellCommands(Grid &grid, QObject *parent = nullptr);

    void copy();
    void cut(); // copies, then empties the cells
    void paste();
    void pasteFrom(const QMimeData &data);
    // The top row of the selection copied down over the rest of it; a one-row selection takes
    // the row above it.
    void fillDown();
    // Empties the selected cells' values and formulas; their formats stay.
    void clearContents();

    // The selection and its data as the clipboard gets them.
    QMimeData *selectionData() const;

private:
    QRect selectedCells() const; // worksheet rows and columns
    // Makes the grid large enough to show the range.
    void showRange(const QRect &range);
    bool pasteCopiedCells(const QMimeData &data);

    Grid &m_grid;
};
