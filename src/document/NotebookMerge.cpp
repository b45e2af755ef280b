#include "NotebookMerge.h"

#include "NoteRecords.h"
#include "TreeRecords.h"

#include <QCryptographicHash>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace NotebookMerge {

namespace {

struct Node
{
    QString title;
    int icon = -1;
    int parent = 0; // node id, 0 for the top level
    int order = 0; // place in display order
};

struct Side
{
    const NotebookXml *xml = nullptr;
    std::map<int, Node> nodes;
    int nextNodeId = 0;
    std::vector<int> displayOrder;
};

Side readSide(const NotebookXml &xml)
{
    Side side;
    side.xml = &xml;
    const RebuiltTree tree = TreeRecords::read(xml, 0);
    side.nextNodeId = tree.nextNodeId;
    int order = 0;
    for (const TreeRecords::DisplayRow &row : TreeRecords::displayOrder(tree)) {
        const RebuiltNode &node = tree.nodes[size_t(row.index)];
        if (side.nodes.count(node.nodeId))
            continue; // a repeated id: the first one counts
        const int parent = node.parent < 0 ? 0 : tree.nodes[size_t(node.parent)].nodeId;
        side.nodes[node.nodeId] = {node.title, node.iconIndex, parent, order++};
        side.displayOrder.push_back(node.nodeId);
    }
    return side;
}

// The note's records as written, hashed without the note's id in the names (Note12, Task12IDX0):
// equal hashes, equal content, whichever ids two notes have.
QByteArray contentOf(const Side &side, int id)
{
    struct HashWriter : pugi::xml_writer
    {
        QCryptographicHash hash {QCryptographicHash::Sha1};
        void write(const void *data, size_t size) override
        {
            hash.addData(QByteArrayView(static_cast<const char *>(data), qsizetype(size)));
        }
        void write(QByteArrayView bytes) { write(bytes.data(), size_t(bytes.size())); }
        void attributes(const pugi::xml_node &node)
        {
            for (const pugi::xml_attribute &attribute : node.attributes()) {
                write(" ");
                write(attribute.name());
                write("=");
                write(attribute.value());
                write(QByteArrayView("\0", 1));
            }
        }
    } writer;
    for (const char *kind : NoteRecords::kinds()) {
        const QByteArray recordName = NoteRecords::name(kind, id).toUtf8();
        const pugi::xml_node record = side.xml->element(QString::fromUtf8(recordName));
        writer.write("|");
        if (!record)
            continue;
        writer.write(kind);
        writer.attributes(record);
        for (const pugi::xml_node &child : record.children()) {
            if (child.type() != pugi::node_element) {
                child.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
                continue;
            }
            const QByteArray name(child.name());
            writer.write("<");
            writer.write(name.startsWith(recordName) ? name.mid(recordName.size()) : name);
            writer.attributes(child);
            for (const pugi::xml_node &inner : child.children())
                inner.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
            writer.write(">");
        }
    }
    return writer.hash.result();
}

// Copies a note's records from one notebook to another under a (possibly new) id.
void copyRecords(const NotebookXml &from, int id, NotebookXml &to, int newId)
{
    for (const char *prefix : NoteRecords::kinds()) {
        const pugi::xml_node record = from.element(NoteRecords::name(prefix, id));
        if (!record)
            continue;
        const QByteArray oldName = NoteRecords::name(prefix, id).toUtf8();
        const QByteArray newName = NoteRecords::name(prefix, newId).toUtf8();
        pugi::xml_node copy = to.root().append_copy(record);
        copy.set_name(newName.constData());
        // Task rows are named after their note: Task12IDX0.
        for (pugi::xml_node child : copy.children()) {
            const QByteArray name(child.name());
            if (name.startsWith(oldName + "IDX"))
                child.set_name((newName + name.mid(oldName.size())).constData());
        }
    }
}

// Same title, icon and parent (the place among siblings is not compared: it shifts as others
// are added or removed).
bool sameNode(const Node &a, const Node &b)
{
    return a.title == b.title && a.icon == b.icon && a.parent == b.parent;
}

const QString kOtherVersion = QStringLiteral(" (other version)");

// A title less the "(other version)" marks merges gave it.
QString plainTitle(QString title)
{
    while (title.endsWith(kOtherVersion))
        title.chop(kOtherVersion.size());
    return title;
}

struct Merged
{
    int id = 0;
    Node node;
    const Side *source = nullptr; // whose records
    int sourceId = 0;
    int afterSibling = -1; // an "(other version)" goes right after this note
};

} // namespace

Result merge(const NotebookXml &base, const NotebookXml &ours, const NotebookXml &theirs,
             Theirs age)
{
    const bool unknownAge = age == Theirs::OfUnknownAge;
    const Side b = readSide(base), o = readSide(ours), t = readSide(theirs);
    Result result;
    int nextId = std::max({o.nextNodeId, t.nextNodeId, b.nextNodeId});
    for (const Side *side : {&b, &o, &t})
        if (!side->nodes.empty())
            nextId = std::max(nextId, side->nodes.rbegin()->first + 1);

    std::map<int, Merged> merged; // by final id
    std::map<int, int> theirIdToFinal;
    std::vector<int> extra; // notes of theirs placed after ours, in their display order

    const auto pick = [unknownAge](const auto &baseValue, const auto &ourValue,
                                   const auto &theirValue, bool inBase) {
        return !unknownAge && inBase && ourValue == baseValue && theirValue != baseValue
            ? theirValue
            : ourValue;
    };

    // What ours holds already, by title (less "(other version)") and content: a note of theirs
    // found there brings nothing new, however many copies bring it again.
    std::map<std::pair<QString, QByteArray>, int> present;
    for (const auto &[id, node] : o.nodes)
        present.emplace(std::pair {plainTitle(node.title), contentOf(o, id)}, id);
    const auto alreadyHere = [&](int theirId) {
        const auto it
            = present.find({plainTitle(t.nodes.at(theirId).title), contentOf(t, theirId)});
        return it == present.end() ? 0 : it->second;
    };

    for (const auto &[id, ourNode] : o.nodes) {
        const auto inBase = b.nodes.find(id);
        const auto inTheirs = t.nodes.find(id);
        const bool known = inBase != b.nodes.end();
        const QByteArray ourContent = contentOf(o, id);
        const QByteArray baseContent = known ? contentOf(b, id) : QByteArray();
        const bool oursChanged = !known || ourContent != baseContent;
        if (inTheirs == t.nodes.end()) {
            // A note renamed, moved or given another icon here is no note left alone here.
            if (known && !oursChanged && sameNode(ourNode, inBase->second) && !unknownAge) {
                ++result.deleted; // deleted there, untouched here
                continue;
            }
            merged[id] = {id, ourNode, &o, id};
            continue;
        }
        const QByteArray theirContent = contentOf(t, id);
        if (!known && theirContent != ourContent) {
            // Both sides made a note with this id: two different notes.
            merged[id] = {id, ourNode, &o, id};
            continue;
        }
        const Node &theirNode = inTheirs->second;
        const Node baseNode = known ? inBase->second : ourNode;
        Merged m {id, ourNode, &o, id};
        m.node.title = pick(baseNode.title, ourNode.title, theirNode.title, known);
        m.node.icon = pick(baseNode.icon, ourNode.icon, theirNode.icon, known);
        m.node.parent = pick(baseNode.parent, ourNode.parent, theirNode.parent, known);
        if (m.node.title != ourNode.title || m.node.parent != ourNode.parent)
            ++result.moved;
        const bool theirsChanged = known && theirContent != baseContent;
        // Of a copy of unknown age a note that differs from the base may be older than ours:
        // it is kept beside ours, never in its place.
        const bool bothChanged = theirsChanged && (oursChanged || unknownAge);
        if (theirsChanged && !bothChanged) {
            m.source = &t;
            ++result.takenChanged;
        }
        merged[id] = m;
        theirIdToFinal[id] = id;
        if (bothChanged && theirContent != ourContent && !alreadyHere(id)) {
            const int otherId = nextId++;
            Merged other {otherId, theirNode, &t, id, id};
            other.node.title = theirNode.title + kOtherVersion;
            other.node.parent = m.node.parent;
            merged[otherId] = other;
            ++result.bothChanged;
        }
    }
    for (const int id : t.displayOrder) {
        if (theirIdToFinal.count(id) || (o.nodes.count(id) && !merged.count(id)))
            continue;
        const bool known = b.nodes.count(id) > 0;
        if (const int here = alreadyHere(id)) {
            theirIdToFinal[id] = here; // ours has it under another id
            continue;
        }
        if (o.nodes.count(id)) {
            // Both added this id with different notes: theirs gets a new one.
            const int newId = nextId++;
            merged[newId] = {newId, t.nodes.at(id), &t, id};
            theirIdToFinal[id] = newId;
            extra.push_back(newId);
            ++result.takenAdded;
            continue;
        }
        if (known && contentOf(t, id) == contentOf(b, id)
            && sameNode(t.nodes.at(id), b.nodes.at(id))) {
            ++result.deleted; // deleted here, untouched there
            continue;
        }
        merged[id] = {id, t.nodes.at(id), &t, id};
        theirIdToFinal[id] = id;
        extra.push_back(id);
        ++(known ? result.takenChanged : result.takenAdded);
    }
    // Parents named by their side's ids; a parent that is gone puts the note at the top level.
    for (const int id : extra) {
        Merged &m = merged[id];
        const auto parent = theirIdToFinal.find(m.node.parent);
        m.node.parent = parent != theirIdToFinal.end() ? parent->second : m.node.parent;
    }
    for (auto &[id, m] : merged) {
        if (m.node.parent != 0 && !merged.count(m.node.parent))
            m.node.parent = 0;
    }
    // A move on each side may close a loop: such a note stays where ours has it, or goes top.
    for (auto &[id, m] : merged) {
        std::set<int> seen {id};
        for (int up = m.node.parent; up != 0; up = merged[up].node.parent) {
            if (!seen.insert(up).second) {
                m.node.parent = o.nodes.count(id) && merged.count(o.nodes.at(id).parent)
                    ? o.nodes.at(id).parent
                    : 0;
                break;
            }
        }
    }
    for (auto &[id, m] : merged) { // the fallback above may itself loop
        std::set<int> seen {id};
        for (int up = m.node.parent; up != 0; up = merged[up].node.parent) {
            if (!seen.insert(up).second) {
                m.node.parent = 0;
                break;
            }
        }
    }

    // Children in ours' order, theirs' additions after, each "(other version)" after its note.
    std::map<int, std::vector<int>> children;
    for (const int id : o.displayOrder) {
        if (!merged.count(id))
            continue;
        auto &siblings = children[merged[id].node.parent];
        siblings.push_back(id);
        for (const auto &[otherId, other] : merged)
            if (other.afterSibling == id)
                siblings.push_back(otherId);
    }
    for (const int id : extra)
        children[merged[id].node.parent].push_back(id);

    QList<TreeEntry> entries;
    std::vector<std::pair<int, int>> stack; // id, level
    const auto pushChildren = [&](int parent, int level) {
        auto &list = children[parent];
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            stack.emplace_back(*it, level);
    };
    pushChildren(0, 0);
    while (!stack.empty()) {
        const auto [id, level] = stack.back();
        stack.pop_back();
        const Merged &m = merged[id];
        entries.append({m.node.title, level, id, m.node.icon, m.node.parent});
        pushChildren(id, level + 1);
    }

    NotebookXml &out = result.notebook;
    TreeRecords::write(out, nextId, entries);
    for (const TreeEntry &entry : entries) {
        const Merged &m = merged[entry.nodeId];
        copyRecords(*m.source->xml, m.sourceId, out, entry.nodeId);
    }
    if (const pugi::xml_node properties = ours.element(QStringLiteral("Properties")))
        out.root().append_copy(properties);

    QStringList parts;
    if (result.takenChanged)
        parts << QStringLiteral("%1 changed note(s) taken from the other copy")
                     .arg(result.takenChanged);
    if (result.takenAdded)
        parts << QStringLiteral("%1 new note(s) added from it").arg(result.takenAdded);
    if (result.deleted)
        parts << QStringLiteral("%1 note(s) deleted on one side removed").arg(result.deleted);
    if (result.moved)
        parts << QStringLiteral("%1 note(s) moved or renamed as it had them").arg(result.moved);
    if (result.bothChanged)
        parts << QStringLiteral("%1 note(s) changed on both sides: yours kept, the other copy's "
                                "beside it as \"(other version)\"")
                     .arg(result.bothChanged);
    result.summary = parts.isEmpty()
        ? QStringLiteral("Merged: the other copy held nothing new.")
        : QStringLiteral("Merged: ") + parts.join(QStringLiteral("; ")) + u'.';
    return result;
}

} // namespace NotebookMerge
