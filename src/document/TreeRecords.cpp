#include "TreeRecords.h"

#include "AppError.h"
#include "NotebookXml.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

namespace TreeRecords {

namespace {

// Keeps the nodes added so far and answers "the last node in display order with this id"
// without walking the tree: a node's place among its siblings never changes once added, so
// display order is the order of the sibling-index paths from the top.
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
        m_byId[node.nodeId].push_back(index);
        m_tree.nodes.push_back(std::move(node));
    }

    int findLastById(int id) const
    {
        const auto it = m_byId.constFind(id);
        if (it == m_byId.constEnd())
            return -1;
        int best = it->front();
        if (it->size() == 1)
            return best;
        for (const int candidate : *it) {
            if (comesBefore(best, candidate))
                best = candidate;
        }
        return best;
    }

private:
    std::vector<int> path(int index) const
    {
        std::vector<int> result;
        for (int at = index; at >= 0; at = m_tree.nodes[at].parent)
            result.push_back(m_siblingIndex[at]);
        std::reverse(result.begin(), result.end());
        return result;
    }

    bool comesBefore(int a, int b) const
    {
        // An ancestor's path is a prefix of its descendants' and so sorts first.
        return path(a) < path(b);
    }

    RebuiltTree &m_tree;
    int m_topLevelCount = 0;
    std::vector<int> m_siblingIndex;
    std::vector<int> m_childCount;
    QHash<int, std::vector<int>> m_byId;
};

// The "Tree" + position children with 0 <= position < count, first of each name, by position.
std::map<qint64, pugi::xml_node> listedPositions(pugi::xml_node treeElement, qint64 count)
{
    std::map<qint64, pugi::xml_node> positions;
    for (pugi::xml_node child = treeElement.first_child(); child; child = child.next_sibling()) {
        const char *name = child.name();
        if (std::strncmp(name, "Tree", 4) != 0 || name[4] == '\0')
            continue;
        const QString digits = QString::fromUtf8(name + 4);
        if (!Xml::isInt(digits) || digits.startsWith(u'-') || digits.startsWith(u'+')
            || (digits.size() > 1 && digits.startsWith(u'0')))
            continue;
        const qint64 position = digits.toLongLong();
        if (position < count)
            positions.emplace(position, child); // keeps the first element of a name
    }
    return positions;
}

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
    for (const auto &[position, element] : listedPositions(treeElement, count)) {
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
        builder.add(std::move(node), hasOwner ? builder.findLastById(owner) : -1);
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
