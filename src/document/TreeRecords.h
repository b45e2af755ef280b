#pragma once

#include <QList>
#include <QString>

#include <vector>

class NotebookXml;

// One note of the tree as the "Tree" element lists it, in display order (pre-order).
struct TreeEntry
{
    QString title;
    int level = 0;
    int nodeId = 0;
    int iconIndex = -1;
    int ownerId = 0; // the parent's node id; meaningful when level > 0
};

// A node of a tree rebuilt from the "Tree" element. Children keep the order they were added in.
struct RebuiltNode
{
    QString title;
    int iconIndex = -1;
    int nodeId = 0;
    int parent = -1; // index into RebuiltTree::nodes, -1 for a top-level node
};

struct RebuiltTree
{
    bool hasTreeElement = false;
    bool hasSettings = false;
    int nextNodeId = 0; // "IDX"; unchanged from the caller's value when there is no "Settings"
    std::vector<RebuiltNode> nodes; // in the order they were added
};

// The "Tree" element: a flat list of the nodes in display order with depth and parent id.
namespace TreeRecords {

// The deepest level a note may have (0 for a top-level note). The tree view lays out, paints and
// deletes its items recursively, so a tree tens of thousands of levels deep would end the program
// on a full stack; no one files notes this deep by hand.
constexpr int MaxLevel = 1000;

// Builds the "Tree" element from the entries and puts it in the place of the old one.
void write(NotebookXml &xml, int nextNodeId, const QList<TreeEntry> &entries);

// Rebuilds the tree: each listed node becomes the last child of the last node (in display
// order) carrying its "Owner" id, or a top-level node when it has level 0 or its owner is not
// found. Positions are read in ascending order up to "Count" − 1, in time proportional to what
// the file holds. Throws AppError when a value that must be an integer is not one, when a node
// without an id would need one past the largest int, and when a node lands deeper than MaxLevel.
RebuiltTree read(const NotebookXml &xml, int nextNodeId);

struct DisplayRow
{
    int index = 0; // into RebuiltTree::nodes
    int depth = 0;
};
// The rebuilt nodes in display order (pre-order) with their depth.
std::vector<DisplayRow> displayOrder(const RebuiltTree &tree);

} // namespace TreeRecords
