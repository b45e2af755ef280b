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

// A branch deleted or added (an import), with its nodes and a copy of every record of its notes,
// taken while it is there. Stepping back or on either puts the branch back in its place with its
// records, as the note on show, or removes it through the given remover (the Delete command
// itself). The command is pushed after the change is made, so its first redo does nothing.
class BranchCommand : public QUndoCommand
{
public:
    enum class Change { Deleted, Added };
    BranchCommand(Notebook &notebook, QTreeWidget &tree, QTreeWidgetItem *branch, Change change,
                  const QString &text, std::function<void(QTreeWidgetItem *)> remover);
    void undo() override { setPresent(m_change == Change::Deleted); }
    void redo() override { setPresent(m_change == Change::Added); }

private:
    void setPresent(bool present);
    void putBack();

    Notebook &m_notebook;
    QTreeWidget &m_tree;
    Change m_change;
    TreePlace m_place;
    QList<TreeEntry> m_entries; // the branch in display order, levels counted from its root
    std::shared_ptr<pugi::xml_document> m_records;
    std::function<void(QTreeWidgetItem *)> m_remover;
    bool m_present;
};

namespace NoteRecordCopies {

// The record elements ("Note", "Picture", "Settings", "Task", "Sheet" + id) of these notes,
// copied in one pass over the notebook.
std::shared_ptr<pugi::xml_document> copy(const pugi::xml_node &root, const QList<int> &nodeIds);

} // namespace NoteRecordCopies
