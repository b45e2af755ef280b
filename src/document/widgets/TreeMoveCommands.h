#pragma once

class Notebook;
class QTreeWidget;
class QTreeWidgetItem;
class QUndoStack;

// The commands that move notes in the tree, each undoable: Move Up, Move Down, Indent (become
// the last child of the note above), Outdent (follow the parent), Sort Children by title, and a
// drop of a dragged note. A note moves with its branch; its records stay with its id.
class TreeMoveCommands
{
public:
    TreeMoveCommands(Notebook &notebook, QTreeWidget &tree, QUndoStack &history);

    void moveUp();
    void moveDown();
    void indent();
    void outdent();
    // The children of the selected note (the top-level notes when none is selected) by title,
    // as the user's locale orders words, numbers by their value.
    void sortChildren();
    // A drop: item becomes child number row of parent (top level for none), row counted before
    // the item leaves its place. A drop into the item's own branch does nothing.
    void dropMove(QTreeWidgetItem *item, QTreeWidgetItem *parent, int row);

private:
    void moveSelected(int rowStep);
    void push(QTreeWidgetItem *item, QTreeWidgetItem *parent, int row, const char *text);

    Notebook &m_notebook;
    QTreeWidget &m_tree;
    QUndoStack &m_history;
};
