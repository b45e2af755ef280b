#pragma once

#include <QObject>
#include <QUndoStack>

class Notebook;
class QTreeWidget;
class QTreeWidgetItem;
class TreeCommands;

// The undo history of the note tree: moves and sorts push their commands here, and the Delete,
// Edit Title and Change Icon commands and an import report what they change. A new or opened
// notebook starts with an empty history.
class TreeHistory : public QObject
{
    Q_OBJECT
public:
    TreeHistory(Notebook &notebook, QTreeWidget &tree, TreeCommands &commands);

    QUndoStack &stack() { return m_stack; }
    void undo() { m_stack.undo(); }
    void redo() { m_stack.redo(); }
    // A branch was added in one step (an import): one undo removes all of it.
    void branchAdded(QTreeWidgetItem *branch, const QString &text);

private:
    void branchDeleting(QTreeWidgetItem *branch);
    void removeAgain(QTreeWidgetItem *branch);

    Notebook &m_notebook;
    QTreeWidget &m_tree;
    TreeCommands &m_commands;
    QUndoStack m_stack;
    bool m_replaying = false;
};
