#include "TreeRecords.h"

#include "AppError.h"
#include "NotebookXml.h"

#include <QHash>

#include <utility>
#include <limits>
#include <map>

namespace TreeRecords {

namespace {

// Keeps the nodes added so far and answers "the last node in display order with this id" in
// logarithmic time, whatever the shape of the tree and however many nodes share an id. A node's
// place among its siblings never changes once added, so display order (pre-order) between two
// nodes is decided below their lowest common ancestor, by the sibling indices of the two
// children of it that lead to them; and the last node of an id only changes when a node with
// that id is added.
class TreeBuilder
{
public:
    explicit TreeBuilder(RebuiltTree &tree) : m_tree(tree) { }

    void add(RebuiltNode node, int parent)
    {
        node.parent = parent;
        const int index = static_cast<int>(m_tree.nodes.size());
        int &siblings = parent < 0 ? m_topLevelCount : m_childCount[parent];
        m_siblingIndex.push_back(siblings++);
        m_childCount.push_back(0);
        m_depth.push_back(parent < 0 ? 0 : m_depth[parent] + 1);
        m_jump.push_back(parent < 0 ? index : jumpBelow(parent));
        const int id = node.nodeId;
        m_tree.nodes.push_back(std::move(node));
        const auto last = m_lastById.find(id);
        if (last == m_lastById.end())
            m_lastById.insert(id, index);
        else if (comesBefore(*last, index))
            *last = index;
    }

    int findLastById(int id) const { return m_lastById.value(id, -1); }
    int depth(int index) const { return m_depth[index]; }

private:
    int parentOf(int index) const { return m_tree.nodes[index].parent; }

    // Each node keeps one jump pointer to an ancestor, chosen as in a skew-binary list (Myers,
    // "An applicative random-access stack", 1983), so that any ancestor is reached in
    // O(log depth) steps; nodes at the same depth jump to the same depth.
    int jumpBelow(int parent) const
    {
        const int up = m_jump[parent];
        return m_depth[parent] - m_depth[up] == m_depth[up] - m_depth[m_jump[up]] ? m_jump[up]
                                                                                  : parent;
    }

    int ancestorAtDepth(int index, int depth) const
    {
        while (m_depth[index] > depth)
            index = m_depth[m_jump[index]] >= depth ? m_jump[index] : parentOf(index);
        return index;
    }

    bool comesBefore(int a, int b) const
    {
        // An ancestor comes before its descendants.
        if (m_depth[a] > m_depth[b]) {
            a = ancestorAtDepth(a, m_depth[b]);
            if (a == b)
                return false;
        } else if (m_depth[b] > m_depth[a]) {
            b = ancestorAtDepth(b, m_depth[a]);
            if (a == b)
                return true;
        } else if (a == b) {
            return false;
        }
        // Up from the same depth to the two children of the lowest common ancestor (or to two
        // top-level nodes).
        while (parentOf(a) != parentOf(b)) {
            if (m_jump[a] != m_jump[b]) {
                a = m_jump[a];
                b = m_jump[b];
            } else {
                a = parentOf(a);
                b = parentOf(b);
            }
        }
        return m_siblingIndex[a] < m_siblingIndex[b];
    }

    RebuiltTree &m_tree;
    int m_topLevelCount = 0;
    std::vector<int> m_siblingIndex;
    std::vector<int> m_childCount;
    std::vector<int> m_depth;
    std::vector<int> m_jump;
    QHash<int, int> m_lastById;
};

// The id after the highest one given so far ("IDX"), which cannot go past the largest int.
int freshNodeId(int &nextNodeId)
{
    if (nextNodeId == std::numeric_limits<int>::max())
        throw AppError(QStringLiteral("The note tree has no free note id left: \"IDX\" is %1.")
                               .arg(nextNodeId));
    return ++nextNodeId;
}

} // namespace

void write(NotebookXml &xml, int nextNodeId, const QList<TreeEntry> &entries)
{
    xml.replaceElement(QStringLiteral("Tree"), [&](pugi::xml_node tree) {
        pugi::xml_node settings = tree.append_child("Settings");
        Xml::setAttribute(settings, "IDX", nextNodeId);
        Xml::setAttribute(settings, "Count", static_cast<int>(entries.size()));
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const TreeEntry &entry = entries[i];
            pugi::xml_node node = tree.append_child(("Tree" + std::to_string(i)).c_str());
            Xml::setAttribute(node, "Text", entry.title);
            Xml::setAttribute(node, "Level", entry.level);
            Xml::setAttribute(node, "StateIndex", entry.nodeId);
            Xml::setAttribute(node, "IconIndex", entry.iconIndex);
            if (entry.level > 0)
                Xml::setAttribute(node, "Owner", entry.ownerId);
        }
    });
}

RebuiltTree read(const NotebookXml &xml, int nextNodeId)
{
    RebuiltTree tree;
    tree.nextNodeId = nextNodeId;
    const pugi::xml_node treeElement = xml.element(QStringLiteral("Tree"));
    tree.hasTreeElement = static_cast<bool>(treeElement);
    if (!treeElement)
        return tree;
    const pugi::xml_node settings = treeElement.child("Settings");
    tree.hasSettings = static_cast<bool>(settings);
    if (!settings)
        return tree;
    const int count = Xml::attributeInt(settings, "Count");
    tree.nextNodeId = Xml::attributeInt(settings, "IDX");

    TreeBuilder builder(tree);
    for (const auto &[position, element] : Xml::numberedChildren(treeElement, "Tree", count)) {
        // A record without a level is taken as top-level; without an icon it gets the automatic
        // one; without an id it gets a fresh one, so its notes can never mix with another's.
        const int level = Xml::hasAttribute(element, "Level") ? Xml::attributeInt(element, "Level")
                                                               : 0;
        RebuiltNode node;
        node.title = Xml::attribute(element, "Text");
        node.iconIndex = Xml::hasAttribute(element, "IconIndex")
                                 ? Xml::attributeInt(element, "IconIndex")
                                 : -1;
        node.nodeId = Xml::hasAttribute(element, "StateIndex")
                              ? Xml::attributeInt(element, "StateIndex")
                              : freshNodeId(tree.nextNodeId);
        const bool hasOwner = level > 0 && Xml::hasAttribute(element, "Owner");
        const int owner = hasOwner ? Xml::attributeInt(element, "Owner") : 0;
        if (level < 0)
            continue;
        const int parent = hasOwner ? builder.findLastById(owner) : -1;
        if (parent >= 0 && builder.depth(parent) >= MaxLevel)
            throw AppError(QStringLiteral("The note tree is nested more than %1 levels deep (the "
                                          "note \"%2\", id %3, is below level %1); a notebook "
                                          "holds at most %1 levels.")
                               .arg(MaxLevel)
                               .arg(node.title)
                               .arg(node.nodeId));
        builder.add(std::move(node), parent);
    }
    return tree;
}

std::vector<DisplayRow> displayOrder(const RebuiltTree &tree)
{
    const int n = static_cast<int>(tree.nodes.size());
    std::vector<std::vector<int>> children(static_cast<size_t>(n));
    std::vector<int> topLevel;
    for (int i = 0; i < n; ++i) {
        const int parent = tree.nodes[i].parent;
        (parent < 0 ? topLevel : children[parent]).push_back(i);
    }
    std::vector<DisplayRow> rows;
    rows.reserve(static_cast<size_t>(n));
    std::vector<DisplayRow> stack;
    for (auto it = topLevel.rbegin(); it != topLevel.rend(); ++it)
        stack.push_back({*it, 0});
    while (!stack.empty()) {
        const DisplayRow row = stack.back();
        stack.pop_back();
        rows.push_back(row);
        const std::vector<int> &kids = children[row.index];
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back({*it, row.depth + 1});
    }
    return rows;
}

} // namespace TreeRecords
