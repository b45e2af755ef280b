#pragma once

#include <QObject>
#include <QRect>

class Dialogs;
class Grid;
class QWidget;

// Merging the grid's selection into one cell, and splitting a merged cell again. A merge
// covers the merges the selection overlaps. When cells besides the first hold content, the user
// chooses what becomes of it: moved into the first cell (the texts joined by spaces), kept in
// the hidden cells (where splitting the merge shows it again), or emptied. Each merge and split
// is one undo step.
class CellMerging : public QObject
{
    Q_OBJECT
public:
    CellMerging(Grid &grid, Dialogs &dialogs, QWidget &window, QObject *parent = nullptr);

    // The merged cell (worksheet rows and columns) the whole selection lies in; null when the
    // selection is no merged cell.
    QRect selectedMerge() const;
    // Splits the selected merged cell, else merges the selection.
    void btnMergeCellsClick();

private:
    enum HiddenContent { MoveIntoFirst, KeepHidden, Empty };
    void merge(const QRect &range);
    void moveIntoFirstCell(const QRect &range);

    Grid &m_grid;
    Dialogs &m_dialogs;
    QWidget &m_window;
};
