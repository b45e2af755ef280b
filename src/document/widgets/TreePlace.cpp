#include "TreePlace.h"

#include "Notebook.h"

#include <QSignalBlocker>
#include <QTreeWidget>

namespace TreePlaces {

namespace {

void collectExpanded(QTreeWidgetItem *item, QList<QTreeWidgetItem *> &expanded)
{
    if (item->isExpanded())
        expanded.append(item);
    for (int i = 0; i < item->childCount(); ++i)
        collectExpanded(item->child(i), expanded);
}

QTreeWidgetItem *takeItem(QTreeWidget &tree, QTreeWidgetItem *item)
{
    if (QTreeWidgetItem *parent = item->parent())
        return parent->takeChild(parent->indexOfChild(item));
    return tree.takeTopLevelItem(tree.indexOfTopLevelItem(item));
}

void insertItem(QTreeWidget &tree, QTreeWidgetItem *parent, int row, QTreeWidgetItem *item)
{
    if (parent)
        parent->insertChild(row, item);
    else
        tree.insertTopLevelItem(row, item);
}

} // namespace

TreePlace of(const QTreeWidgetItem *constItem)
{
    // The tree's index look-ups take items that are not const, though they change nothing.
    auto *item = const_cast<QTreeWidgetItem *>(constItem);
    TreePlace place;
    if (const QTreeWidgetItem *parent = item->parent()) {
        place.parentId = Notebook::nodeId(parent);
        place.row = parent->indexOfChild(item);
    } else {
        place.row = item->treeWidget()->indexOfTopLevelItem(item);
    }
    return place;
}

QTreeWidgetItem *parentItem(const Notebook &notebook, const TreePlace &place, bool *found)
{
    if (place.parentId == TreePlace::kTopLevel) {
        if (found)
            *found = true;
        return nullptr;
    }
    QTreeWidgetItem *parent = notebook.FindNodeById(place.parentId);
    if (found)
        *found = parent != nullptr;
    return parent;
}

QList<QTreeWidgetItem *> children(const QTreeWidget &tree, const QTreeWidgetItem *parent)
{
    QList<QTreeWidgetItem *> list;
    const int count = parent ? parent->childCount() : tree.topLevelItemCount();
    for (int i = 0; i < count; ++i)
        list.append(parent ? parent->child(i) : tree.topLevelItem(i));
    return list;
}

void move(QTreeWidget &tree, QTreeWidgetItem *item, QTreeWidgetItem *parent, int row)
{
    const QSignalBlocker blocker(tree);
    QTreeWidgetItem *current = tree.currentItem();
    QList<QTreeWidgetItem *> expanded;
    collectExpanded(item, expanded);
    const bool parentExpanded = parent && parent->isExpanded();
    takeItem(tree, item);
    const int count = parent ? parent->childCount() : tree.topLevelItemCount();
    insertItem(tree, parent, qBound(0, row, count), item);
    for (QTreeWidgetItem *branch : expanded)
        branch->setExpanded(true);
    if (parent && !parentExpanded)
        parent->setExpanded(true); // the moved note stays in sight
    if (current) {
        tree.setCurrentItem(current);
        tree.scrollToItem(current);
    }
}

void reorder(QTreeWidget &tree, QTreeWidgetItem *parent, const QList<QTreeWidgetItem *> &order)
{
    for (int row = 0; row < order.size(); ++row)
        move(tree, order[row], parent, row);
}

bool isInBranch(const QTreeWidgetItem *item, const QTreeWidgetItem *branch)
{
    for (; item; item = item->parent()) {
        if (item == branch)
            return true;
    }
    return false;
}

} // namespace TreePlaces
