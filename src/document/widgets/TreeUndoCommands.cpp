#include "TreeUndoCommands.h"

#include "NoteRecords.h"

#include "Notebook.h"

#include <QSet>
#include <QTreeWidget>

namespace {

// Shows an item that has come back, as the note a user would look at next.
void showItem(Notebook &notebook, QTreeWidget &tree, QTreeWidgetItem *item)
{
    if (notebook.FCurrentNodeId != Notebook::nodeId(item))
        notebook.showNode(item);
    else
        notebook.selectNode(item);
    tree.scrollToItem(item);
}

void treeChanged(Notebook &notebook)
{
    notebook.FChanged = true;
    notebook.tvNotesMasterChange();
}

} // namespace

MoveNoteCommand::MoveNoteCommand(Notebook &notebook, QTreeWidget &tree, int nodeId,
                                 const TreePlace &from, const TreePlace &to, const QString &text)
    : QUndoCommand(text), m_notebook(notebook), m_tree(tree), m_nodeId(nodeId), m_from(from),
      m_to(to)
{
}

void MoveNoteCommand::moveTo(const TreePlace &place)
{
    QTreeWidgetItem *item = m_notebook.FindNodeById(m_nodeId);
    bool found = false;
    QTreeWidgetItem *parent = TreePlaces::parentItem(m_notebook, place, &found);
    if (!item || !found)
        return;
    TreePlaces::move(m_tree, item, parent, place.row);
    treeChanged(m_notebook);
}

ReorderChildrenCommand::ReorderChildrenCommand(Notebook &notebook, QTreeWidget &tree,
                                               const TreePlace &parent, QList<int> before,
                                               QList<int> after, const QString &text)
    : QUndoCommand(text), m_notebook(notebook), m_tree(tree), m_parent(parent),
      m_before(std::move(before)), m_after(std::move(after))
{
}

void ReorderChildrenCommand::apply(const QList<int> &order)
{
    bool found = false;
    QTreeWidgetItem *parent = TreePlaces::parentItem(m_notebook, m_parent, &found);
    if (!found)
        return;
    const QList<QTreeWidgetItem *> children = TreePlaces::children(m_tree, parent);
    QList<QTreeWidgetItem *> items;
    for (const int id : order) {
        for (QTreeWidgetItem *child : children) {
            if (Notebook::nodeId(child) == id) {
                items.append(child);
                break;
            }
        }
    }
    if (items.size() != children.size())
        return; // the children changed since; the order no longer fits them
    TreePlaces::reorder(m_tree, parent, items);
    treeChanged(m_notebook);
}

NodeValueCommand::NodeValueCommand(Notebook &notebook, Kind kind, int nodeId, QVariant before,
                                   QVariant after)
    : QUndoCommand(kind == Kind::Title ? QStringLiteral("Edit Title")
                                       : QStringLiteral("Change Icon")),
      m_notebook(notebook), m_kind(kind), m_nodeId(nodeId), m_before(std::move(before)),
      m_after(std::move(after))
{
}

void NodeValueCommand::apply(const QVariant &value)
{
    QTreeWidgetItem *item = m_notebook.FindNodeById(m_nodeId);
    if (!item)
        return;
    if (m_kind == Kind::Title) {
        item->setText(0, value.toString());
        item->setToolTip(0, value.toString());
        m_notebook.FChanged = true;
    } else {
        Notebook::setIconIndex(item, value.toInt());
    }
}

BranchCommand::BranchCommand(Notebook &notebook, QTreeWidget &tree, QTreeWidgetItem *branch,
                             Change change, const QString &text,
                             std::function<void(QTreeWidgetItem *)> remover)
    : QUndoCommand(text), m_notebook(notebook), m_tree(tree), m_change(change),
      m_place(TreePlaces::of(branch)), m_remover(std::move(remover)),
      m_present(change == Change::Added)
{
    QList<int> ids;
    const std::function<void(QTreeWidgetItem *, int)> collect
        = [&](QTreeWidgetItem *item, int level) {
              TreeEntry entry;
              entry.title = item->text(0);
              entry.level = level;
              entry.nodeId = Notebook::nodeId(item);
              entry.iconIndex = Notebook::iconIndex(item);
              entry.ownerId = item->parent() && level > 0 ? Notebook::nodeId(item->parent()) : 0;
              m_entries.append(entry);
              ids.append(entry.nodeId);
              for (int i = 0; i < item->childCount(); ++i)
                  collect(item->child(i), level + 1);
          };
    collect(branch, 0);
    m_records = NoteRecordCopies::copy(m_notebook.FDocument.root(), ids);
}

void BranchCommand::putBack()
{
    bool found = false;
    QTreeWidgetItem *parent = TreePlaces::parentItem(m_notebook, m_place, &found);
    if (!found)
        parent = nullptr; // its parent went meanwhile: the branch comes back at the top
    // The branch is built apart and inserted whole, each node under its parent of the moment
    // it was copied.
    QList<QTreeWidgetItem *> stack;
    QTreeWidgetItem *root = nullptr;
    for (const TreeEntry &entry : m_entries) {
        auto *item = new QTreeWidgetItem;
        item->setText(0, entry.title);
        item->setToolTip(0, entry.title);
        Notebook::setNodeId(item, entry.nodeId);
        Notebook::setIconIndex(item, entry.iconIndex);
        stack.resize(entry.level);
        if (stack.isEmpty())
            root = item;
        else
            stack.last()->addChild(item);
        stack.append(item);
    }
    for (pugi::xml_node record : m_records->children()) {
        m_notebook.FDocument.replaceElement(QString::fromUtf8(record.name()),
                                            [&](pugi::xml_node fresh) {
                                                for (pugi::xml_attribute a : record.attributes())
                                                    fresh.append_copy(a);
                                                for (pugi::xml_node c : record.children())
                                                    fresh.append_copy(c);
                                            });
    }
    if (!root)
        return;
    const int count = parent ? parent->childCount() : m_tree.topLevelItemCount();
    if (parent)
        parent->insertChild(qBound(0, m_place.row, count), root);
    else
        m_tree.insertTopLevelItem(qBound(0, m_place.row, count), root);
    treeChanged(m_notebook);
    showItem(m_notebook, m_tree, root);
}

void BranchCommand::setPresent(bool present)
{
    if (present == m_present)
        return;
    if (present)
        putBack();
    else if (QTreeWidgetItem *item = m_notebook.FindNodeById(m_entries.first().nodeId))
        m_remover(item);
    m_present = present;
}

namespace NoteRecordCopies {

std::shared_ptr<pugi::xml_document> copy(const pugi::xml_node &root, const QList<int> &nodeIds)
{
    QSet<QByteArray> names;
    for (const int id : nodeIds) {
        for (const char *prefix : NoteRecords::kinds())
            names.insert(QByteArray(prefix) + QByteArray::number(id));
    }
    auto copies = std::make_shared<pugi::xml_document>();
    QSet<QByteArray> copied;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        const QByteArray name(child.name());
        // The first element of a name is the one the notebook reads.
        if (names.contains(name) && !copied.contains(name)) {
            copies->append_copy(child);
            copied.insert(name);
        }
    }
    return copies;
}

} // namespace NoteRecordCopies
