#pragma once

#include <QList>

#include <climits>

class Notebook;
class QTreeWidget;
class QTreeWidgetItem;

// Where a note sits in the tree, by ids so that it survives items being made again (an undone
// delete builds new items): its parent's node id, or kTopLevel, and its row among the siblings.
struct TreePlace
{
    static constexpr int kTopLevel = INT_MIN;
    int parentId = kTopLevel;
    int row = 0;
    bool operator==(const TreePlace &) const = default;
};

namespace TreePlaces {

TreePlace of(const QTreeWidgetItem *item);
// The parent item of a place (none for the top level); nullptr also when the parent is gone.
QTreeWidgetItem *parentItem(const Notebook &notebook, const TreePlace &place,
                            bool *found = nullptr);
// The children of a parent, or the top-level items for none.
QList<QTreeWidgetItem *> children(const QTreeWidget &tree, const QTreeWidgetItem *parent);
// Takes the item with its branch out of the tree and inserts it as child row of parent (top level
// for none). The current item and the expanded branches stay as they were, and the tree emits no
// signals meanwhile: moving the note on show is no change of the note on show.
void move(QTreeWidget &tree, QTreeWidgetItem *item, QTreeWidgetItem *parent, int row);
// Puts the children of parent in the given order (the same items).
void reorder(QTreeWidget &tree, QTreeWidgetItem *parent, const QList<QTreeWidgetItem *> &order);
bool isInBranch(const QTreeWidgetItem *item, const QTreeWidgetItem *branch);

} // namespace TreePlaces
