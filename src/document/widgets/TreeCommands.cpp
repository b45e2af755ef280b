#include "TreeCommands.h"

#include "AppError.h"
#include "Dialogs.h"
#include "NoteEditors.h"
#include "Notebook.h"
#include "TreeRecords.h"
#include "RichTextControl.h"

#include <QTreeWidget>

#include <limits>

TreeCommands::TreeCommands(Notebook &notebook, QTreeWidget &tree, NoteEditors &editors,
                           Dialogs &dialogs)
    : m_notebook(notebook), m_tree(tree), m_editors(editors), m_dialogs(dialogs)
{
}

void TreeCommands::ToolButton3Click()
{
    addNote(true);
}

void TreeCommands::ToolButton5Click()
{
    addNote(false);
}

// A new note starts with empty editors, whether it is a child or a top-level note; a child's
// text starts with first indent 0, a top-level note's with the usual 5.
void TreeCommands::addNote(bool asChild)
{
    Notebook &nb = m_notebook;
    QTreeWidgetItem *parent = asChild ? nb.selectedNode() : nullptr;
    if (parent && levelOf(parent) >= TreeRecords::MaxLevel)
        throw AppError(QStringLiteral("The note \"%1\" is at the deepest level a notebook holds "
                                      "(level %2): add the new note higher up.")
                           .arg(parent->text(0))
                           .arg(TreeRecords::MaxLevel));
    const QString title
        = m_dialogs.inputBox(&nb.window(), QStringLiteral("Enter Name For Note"), QString());
    if (!title.isEmpty()) {
        if (nb.FNextNodeId == std::numeric_limits<int>::max())
            throw AppError(QStringLiteral("The notebook has no free note id left for a new note."));
        nb.FChanged = true;
        if (nb.FCurrentNodeId != -1)
            nb.SaveCurrentNode();
        ++nb.FNextNodeId;
        QTreeWidgetItem *item = nb.addNode(parent, title, nb.FNextNodeId, -1);
        nb.FCurrentNodeId = nb.FNextNodeId;

        nb.emptyEditors(asChild ? 0 : 5);
        nb.showNode(item);
        // The user names a note to write in it: typing goes to its text, not to the tree.
        m_editors.richText().setFocus();
    }
    if (nb.FCurrentNodeId != -1)
        nb.SaveCurrentNode();
    nb.tvNotesMasterChange();
}

int TreeCommands::levelOf(const QTreeWidgetItem *item)
{
    int level = 0;
    for (const QTreeWidgetItem *up = item->parent(); up; up = up->parent())
        ++level;
    return level;
}

bool TreeCommands::branchHoldsNoteOnShow(const QTreeWidgetItem *branch) const
{
    QList<const QTreeWidgetItem *> pending {branch};
    while (!pending.isEmpty()) {
        const QTreeWidgetItem *item = pending.takeLast();
        if (Notebook::nodeId(item) == m_notebook.FCurrentNodeId)
            return true;
        for (int i = 0; i < item->childCount(); ++i)
            pending.append(item->child(i));
    }
    return false;
}

// The node that takes the highlight when item goes: its next sibling, else the previous one,
// else its parent.
QTreeWidgetItem *TreeCommands::neighbourOf(QTreeWidgetItem *item) const
{
    QTreeWidgetItem *parent = item->parent();
    const int index = parent ? parent->indexOfChild(item) : m_tree.indexOfTopLevelItem(item);
    const int count = parent ? parent->childCount() : m_tree.topLevelItemCount();
    const auto sibling = [&](int i) { return parent ? parent->child(i) : m_tree.topLevelItem(i); };
    if (index + 1 < count)
        return sibling(index + 1);
    if (index > 0)
        return sibling(index - 1);
    return parent;
}

void TreeCommands::ToolButton7Click()
{
    Notebook &nb = m_notebook;
    if (QTreeWidgetItem *selected = nb.selectedNode()) {
        if (beforeDelete)
            beforeDelete(selected);
        nb.FChanged = true;
        QTreeWidgetItem *neighbour = neighbourOf(selected);
        // The note on show goes with its node: nothing may be stored under a removed id.
        const bool noteOnShowGoes = nb.FCurrentNodeId != -1 && branchHoldsNoteOnShow(selected);
        if (noteOnShowGoes)
            nb.FCurrentNodeId = -1;
        // The highlight moves to the neighbour before the node goes, so that the tree does not
        // pick a node of its own.
        nb.selectNode(neighbour);
        delete selected;
        if (neighbour)
            nb.LoadSelectedNode();
        else
            nb.dropNoteOnShow();
    }
    nb.tvNotesMasterChange();
}

void TreeCommands::ToolButton8Click()
{
    Notebook &nb = m_notebook;
    if (QTreeWidgetItem *selected = nb.selectedNode()) {
        const QString title
            = m_dialogs.inputBox(&nb.window(), QStringLiteral("Enter Name"), selected->text(0));
        if (!title.isEmpty()) {
            nb.FChanged = true;
            const QString before = selected->text(0);
            selected->setText(0, title);
            selected->setToolTip(0, title);
            if (titleChanged && title != before)
                titleChanged(selected, before);
        }
    }
    nb.tvNotesMasterChange();
}

void TreeCommands::ToolButton16Click()
{
    Notebook &nb = m_notebook;
    if (QTreeWidgetItem *selected = nb.selectedNode()) {
        const int icon = m_dialogs.chooseIcon(&nb.window());
        const int before = Notebook::iconIndex(selected);
        if (icon >= 0 && icon != before) {
            Notebook::setIconIndex(selected, icon);
            nb.FChanged = true;
            if (iconChanged)
                iconChanged(selected, before);
        }
    }
}
