#pragma once

#include "TreePlace.h"
#include "TreeRecords.h"

#include <QList>
#include <QString>
#include <QUndoCommand>
#include <QVariant>

#include <pugixml.hpp>

#include <functional>
#include <memory>

class Notebook;
class QTreeWidget;
class QTreeWidgetItem;

// The undoable changes of the note tree. Each finds its notes by node id when it runs, since
// undoing a delete makes new items for the notes it brings back.

// A note with its branch moved from one place to another.
class MoveNoteCommand : public QUndoCommand
{
public:
    MoveNoteCommand(Notebook &notebook, QTreeWidget &tree, int nodeId, const TreePlace &from,
                    const TreePlace &to, const QString &text);
    void undo() override { moveTo(m_from); }
    void redo() override { moveTo(m_to); }

private:
    void moveTo(const TreePlace &place);
    Notebook &m_notebook;
    QTreeWidget &m_tree;
    int m_nodeId;
    TreePlace m_from;
    TreePlace m_to;
};

// The children of one note (or the top-level notes) put in another order.
class ReorderChildrenCommand : public QUndoCommand
{
public:
    ReorderChildrenCommand(Notebook &notebook, QTreeWidget &tree, const TreePlace &parent,
                           QList<int> before, QList<int> after, const QString &text);
    void undo() override { apply(m_before); }
    void redo() override { apply(m_after); }

private:
    void apply(const QList<int> &order);
    Notebook &m_notebook;
    QTreeWidget &m_tree;
    TreePlace m_parent; // only parentId counts
    QList<int> m_before;
    QList<int> m_after;
};

// A title or an icon changed. Redo sets the new value, so the change may be pushed after it was
// made.
class NodeValueCommand : public QUndoCommand
{
public:
    enum class Kind { Title, Icon };
    NodeValueCommand(Notebook &notebook, Kind kind, int nodeId, QVariant before, QVariant after);
    void undo() override { apply(m_before); }
    void redo() override { apply(m_after); }

private:
    void apply(const QVariant &value);
    Notebook &m_notebook;
    Kind m_kind;
    int m_nodeId;
    QVariant m_before;
    QVariant m_after;
};

// A branch as it stands: its place, its nodes and a copy of every record of its notes. Put back,
// it comes in that place with those records, as the note on show.
class BranchCopy
{
public:
    explicit BranchCopy(Notebook &notebook, QTreeWidgetItem *branch);
    int rootId() const { return m_entries.isEmpty() ? -1 : m_entries.first().nodeId; }
    void putBack(QTreeWidget &tree) const;

private:
    Notebook &m_notebook;
    TreePlace m_place;
    QList<TreeEntry> m_entries; // the branch in display order, levels counted from its root
    std::shared_ptr<pugi::xml_document> m_records;
};

// A deleted branch, copied before the delete. Undo puts it back; redo deletes it again through
// the given remover (the Delete command itself). The first redo does nothing: the delete is done.
class DeleteBranchCommand : public QUndoCommand
{
public:
    DeleteBranchCommand(Notebook &notebook, QTreeWidget &tree, QTreeWidgetItem *branch,
                        std::function<void(QTreeWidgetItem *)> remover);
    void undo() override;
    void redo() override;

private:
    Notebook &m_notebook;
    QTreeWidget &m_tree;
    BranchCopy m_copy;
    std::function<void(QTreeWidgetItem *)> m_remover;
    bool m_done = true;
};

// A branch that was added (an import), copied after it was added. Undo removes it through the
// given remover; redo puts it back. The first redo does nothing: the branch is there.
class AddBranchCommand : public QUndoCommand
{
public:
    AddBranchCommand(Notebook &notebook, QTreeWidget &tree, QTreeWidgetItem *branch,
                     const QString &text, std::function<void(QTreeWidgetItem *)> remover);
    void undo() override;
    void redo() override;

private:
    Notebook &m_notebook;
    QTreeWidget &m_tree;
    BranchCopy m_copy;
    std::function<void(QTreeWidgetItem *)> m_remover;
    bool m_present = true;
};

namespace NoteRecordCopies {

// The record elements ("Note", "Picture", "Settings", "Task", "Sheet" + id) of these notes,
// copied in one pass over the notebook.
std::shared_ptr<pugi::xml_document> copy(const pugi::xml_node &root, const QList<int> &nodeIds);

} // namespace NoteRecordCopies
