#include "TreeHistory.h"

#include "Notebook.h"
#include "TreeCommands.h"
#include "TreeUndoCommands.h"

#include <QScopedValueRollback>
#include <QTreeWidget>

TreeHistory::TreeHistory(Notebook &notebook, QTreeWidget &tree, TreeCommands &commands)
    : m_notebook(notebook), m_tree(tree), m_commands(commands)
{
    connect(&m_notebook, &Notebook::documentReplaced, &m_stack, &QUndoStack::clear);
    m_commands.beforeDelete = [this](QTreeWidgetItem *branch) { branchDeleting(branch); };
    m_commands.titleChanged = [this](QTreeWidgetItem *item, const QString &before) {
        m_stack.push(new NodeValueCommand(m_notebook, NodeValueCommand::Kind::Title,
                                          Notebook::nodeId(item), before, item->text(0)));
    };
    m_commands.iconChanged = [this](QTreeWidgetItem *item, int before) {
        m_stack.push(new NodeValueCommand(m_notebook, NodeValueCommand::Kind::Icon,
                                          Notebook::nodeId(item), before,
                                          Notebook::iconIndex(item)));
    };
}

void TreeHistory::branchDeleting(QTreeWidgetItem *branch)
{
    if (m_replaying)
        return;
    // The note on show may hold edits not yet stored: they belong to what an undo brings back.
    if (m_notebook.FCurrentNodeId != -1)
        m_notebook.SaveCurrentNode();
    m_stack.push(new BranchCommand(m_notebook, m_tree, branch, BranchCommand::Change::Deleted,
                                   QStringLiteral("Delete \"%1\"").arg(branch->text(0)),
                                   [this](QTreeWidgetItem *item) { removeAgain(item); }));
}

void TreeHistory::branchAdded(QTreeWidgetItem *branch, const QString &text)
{
    // The records of the note on show are copied with the branch, so they must be stored.
    if (m_notebook.FCurrentNodeId != -1)
        m_notebook.SaveCurrentNode();
    m_stack.push(new BranchCommand(m_notebook, m_tree, branch, BranchCommand::Change::Added, text,
                                   [this](QTreeWidgetItem *item) { removeAgain(item); }));
}

// Redo of a delete, undo of an addition: the Delete command on that branch, without a new
// history entry.
void TreeHistory::removeAgain(QTreeWidgetItem *branch)
{
    const QScopedValueRollback replaying(m_replaying, true);
    m_notebook.selectNode(branch);
    m_commands.ToolButton7Click();
}
