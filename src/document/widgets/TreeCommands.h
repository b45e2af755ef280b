#pragma once

#include <QString>

#include <functional>

class Dialogs;
class NoteEditors;
class Notebook;
class QTreeWidget;
class QTreeWidgetItem;

// The commands that shape the note tree: Add, Add Root, Delete, Edit Title and Change Icon.
class TreeCommands
{
public:
    TreeCommands(Notebook &notebook, QTreeWidget &tree, NoteEditors &editors, Dialogs &dialogs);

    void ToolButton3Click(); // Add: a child of the selected note
    void ToolButton5Click(); // Add Root
    void ToolButton7Click(); // Delete
    void ToolButton8Click(); // Edit Title
    void ToolButton16Click(); // Change Icon

    // Told before a branch is deleted and after a title or an icon changed, so that the change
    // can be undone.
    std::function<void(QTreeWidgetItem *branch)> beforeDelete;
    std::function<void(QTreeWidgetItem *item, const QString &before)> titleChanged;
    std::function<void(QTreeWidgetItem *item, int before)> iconChanged;

private:
    void addNote(bool asChild);
    bool branchHoldsNoteOnShow(const QTreeWidgetItem *branch) const;
    QTreeWidgetItem *neighbourOf(QTreeWidgetItem *item) const;
    static int levelOf(const QTreeWidgetItem *item);

    Notebook &m_notebook;
    QTreeWidget &m_tree;
    NoteEditors &m_editors;
    Dialogs &m_dialogs;
};
