#include "NotebookXml.h"

#include "AppError.h"
#include "LargeBuffers.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// Collects pugixml's output into a QByteArray. It grows by doubling, and each new buffer is
// given huge pages where the system grants them: with 4 KB pages, the page faults of a 190 MB
// notebook's text took most of the time of writing it.
class ByteArrayWriter : public pugi::xml_writer
{
public:
    explicit ByteArrayWriter(QByteArray &out) : m_out(out) { }
    void write(const void *data, size_t size) override
    {
        const qsizetype needed = m_out.size() + static_cast<qsizetype>(size);
        if (needed > m_out.capacity()) {
            m_out.reserve(std::max(needed, 2 * m_out.capacity()));
            LargeBuffers::adviseHugePages(m_out.data(), m_out.capacity());
        }
        m_out.append(static_cast<const char *>(data), static_cast<qsizetype>(size));
    }

private:
    QByteArray &m_out;
};

// The first element found more than limit levels below top, in document order, or an empty node.
// Iterative: the depth of the input is what is being checked.
pugi::xml_node elementDeeperThan(pugi::xml_node top, int limit)
{
    pugi::xml_node node = top.first_child();
    int depth = 1;
    while (node) {
        if (depth > limit && node.type() == pugi::node_element)
            return node;
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            ++depth;
            continue;
        }
        while (depth > 0 && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        node = depth > 0 ? node.next_sibling() : pugi::xml_node();
    }
    return {};
}

// Records whose elements nest deeper than this are written without indentation.
constexpr int IndentedDepth = 16;

} // namespace

struct NotebookXml::Store
{
    pugi::xml_document document;
    QByteArray buffer; // the parsed text, which the document points into
    std::atomic<int> snapshots = 0;
    pugi::xml_node retired; // beside the root: what living snapshots still read
};

NotebookXml::NotebookXml() : m_store(std::make_shared<Store>())
{
    m_store->document.append_child("JotpadDocument");
}

NotebookXml::NotebookXml(NotebookXml &&) noexcept = default;
NotebookXml &NotebookXml::operator=(NotebookXml &&) noexcept = default;
NotebookXml::~NotebookXml() = default;

NotebookXml NotebookXml::parse(QByteArray xml)
{
    NotebookXml result;
    Store &store = *result.m_store;
    store.document.reset();
    store.buffer = std::move(xml);
    store.buffer.detach();
    const pugi::xml_parse_result parsed = store.document.load_buffer_inplace(
        store.buffer.data(), static_cast<size_t>(store.buffer.size()), pugi::parse_default,
        pugi::encoding_utf8);
    if (!parsed)
        throw AppError(QStringLiteral("The notebook is not well-formed XML: %1 (at byte %2).")
                           .arg(QString::fromUtf8(parsed.description()))
                           .arg(parsed.offset));
    const pugi::xml_node root = store.document.document_element();
    if (!root)
        throw AppError(QStringLiteral("The notebook has no root element."));
    if (const pugi::xml_node deep = elementDeeperThan(root, MaxDepth))
        throw AppError(QStringLiteral("The notebook nests its elements more than %1 levels deep "
                                      "(the element \"%2\" at byte %3); it is damaged or was not "
                                      "written by Mindquill Prime.")
                           .arg(MaxDepth)
                           .arg(QString::fromUtf8(deep.name()))
                           .arg(deep.offset_debug()));
    return result;
}

pugi::xml_node NotebookXml::root() const
{
    return m_store->document.document_element();
}

pugi::xml_node NotebookXml::element(const QString &name) const
{
    return root().child(utf8(name).c_str());
}

void NotebookXml::replaceElement(const QString &name,
                                 const std::function<void(pugi::xml_node)> &fill)
{
    releaseRetired();
    const std::string key = utf8(name);
    pugi::xml_node parent = root();
    pugi::xml_node old = parent.child(key.c_str());
    pugi::xml_node fresh
        = old ? parent.insert_child_before(key.c_str(), old) : parent.append_child(key.c_str());
    fill(fresh);
    if (old)
        retire(old);
    touch(QByteArray::fromStdString(key));
}

void NotebookXml::removeElement(const QString &name)
{
    if (pugi::xml_node old = element(name))
        removeChild(old);
}

void NotebookXml::removeChild(pugi::xml_node child)
{
    if (child.parent() != root())
        return;
    releaseRetired();
    touch(QByteArray(child.name()));
    retire(child);
}

void NotebookXml::touch(const QByteArray &name)
{
    m_changed[name] = ++m_changeNumber;
}

std::vector<QByteArray> NotebookXml::changedElements() const
{
    std::vector<QByteArray> names;
    for (const auto &[name, number] : m_changed)
        names.push_back(name);
    return names;
}

void NotebookXml::markChangedFrom(const NotebookXml &saved)
{
    // Found by name in one pass each: a notebook has thousands of top-level elements.
    std::unordered_map<std::string_view, pugi::xml_node> savedByName;
    for (pugi::xml_node child = saved.root().first_child(); child; child = child.next_sibling())
        savedByName.emplace(child.name(), child);
    for (pugi::xml_node child = root().first_child(); child; child = child.next_sibling()) {
        const auto it = savedByName.find(child.name());
        const pugi::xml_node before = it == savedByName.end() ? pugi::xml_node() : it->second;
        if (Xml::printed(child) != Xml::printed(before))
            touch(QByteArray(child.name()));
        if (it != savedByName.end())
            savedByName.erase(it);
    }
    for (const auto &[name, child] : savedByName)
        touch(QByteArray(name.data(), qsizetype(name.size()))); // removed here
}

void NotebookXml::forgetChangesUpTo(quint64 changeNumber)
{
    std::erase_if(m_changed, [&](const auto &entry) { return entry.second <= changeNumber; });
}

// Moving a node relinks only the node itself and its neighbours; a snapshot's writer never reads
// those links of the children it was given, only what lies below them.
void NotebookXml::retire(pugi::xml_node child)
{
    Store &store = *m_store;
    if (store.snapshots.load(std::memory_order_acquire) == 0) {
        root().remove_child(child);
        return;
    }
    if (!store.retired)
        store.retired = store.document.append_child("retired");
    store.retired.append_move(child);
}

void NotebookXml::releaseRetired()
{
    Store &store = *m_store;
    if (store.retired && store.snapshots.load(std::memory_order_acquire) == 0) {
        store.document.remove_child(store.retired);
        store.retired = pugi::xml_node();
    }
}

std::shared_ptr<const NotebookSnapshot> NotebookXml::snapshot() const
{
    const_cast<NotebookXml *>(this)->releaseRetired();
    return std::make_shared<NotebookSnapshot>(m_store, root());
}

QByteArray NotebookXml::serialize() const
{
    QByteArray out;
    ByteArrayWriter writer(out);
    snapshot()->write(writer);
    return out;
}

NotebookSnapshot::NotebookSnapshot(std::shared_ptr<NotebookXml::Store> store, pugi::xml_node root)
    : m_store(std::move(store))
{
    m_store->snapshots.fetch_add(1, std::memory_order_acq_rel);
    // The root's own tag, printed by pugixml from a copy without children so that attributes
    // are escaped the same way.
    pugi::xml_document tag;
    pugi::xml_node copy = tag.append_child(root.name());
    for (pugi::xml_attribute attribute : root.attributes())
        copy.append_attribute(attribute.name()).set_value(attribute.value());
    m_head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    ByteArrayWriter headWriter(m_head);
    tag.print(headWriter, "  ", pugi::format_indent | pugi::format_no_declaration,
              pugi::encoding_utf8);
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        m_children.push_back(child);
        m_mixed = m_mixed || child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata;
    }
    if (!m_children.empty()) {
        m_head.chop(int(qstrlen(" />\n")));
        // Text beside the records (a hand-made file) must not gain the line breaks and
        // indentation around it, or every save would add more.
        m_head.append(m_mixed ? ">" : ">\n");
        m_tail = "</" + QByteArray(root.name()) + ">\n";
    }
}

NotebookSnapshot::~NotebookSnapshot()
{
    m_store->snapshots.fetch_sub(1, std::memory_order_acq_rel);
}

void NotebookSnapshot::write(pugi::xml_writer &writer) const
{
    writer.write(m_head.constData(), size_t(m_head.size()));
    for (const pugi::xml_node &child : m_children) {
        if (m_mixed) {
            child.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
            continue;
        }
        // Indenting costs two bytes per level on every line, so an element nested hundreds of
        // levels deep (a hand-made or foreign file) would be written many times its size. Such
        // an element goes on one line as it is; the program's own records stay indented.
        if (!elementDeeperThan(child, IndentedDepth)) {
            child.print(writer, "  ", pugi::format_indent, pugi::encoding_utf8, 1);
            continue;
        }
        writer.write("  ", 2);
        child.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
        writer.write("\n", 1);
    }
    writer.write(m_tail.constData(), size_t(m_tail.size()));
}

namespace Xml {

QString attribute(pugi::xml_node node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

bool hasAttribute(pugi::xml_node node, const char *name)
{
    return static_cast<bool>(node.attribute(name));
}

bool isInt(const QString &text)
{
    bool ok = false;
    text.toInt(&ok, 10);
    return ok && !text.at(0).isSpace() && !text.back().isSpace();
}

int toInt(const QString &text)
{
    if (!isInt(text))
        throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return text.toInt();
}

int attributeInt(pugi::xml_node node, const char *name)
{
    if (!node.attribute(name))
        throw AppError(QStringLiteral("The element \"%1\" has no attribute \"%2\".")
                           .arg(QString::fromUtf8(node.name()), QString::fromLatin1(name)));
    const QString value = attribute(node, name);
    if (!isInt(value))
        throw AppError(QStringLiteral("'%1' is not a valid integer value (attribute \"%2\" of "
                                      "the element \"%3\").")
                           .arg(value, QString::fromLatin1(name), QString::fromUtf8(node.name())));
    return value.toInt();
}

std::map<qint64, pugi::xml_node> numberedChildren(pugi::xml_node parent, const QByteArray &prefix,
                                                  qint64 count)
{
    std::map<qint64, pugi::xml_node> numbered;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        const QByteArrayView name(child.name());
        if (!name.startsWith(prefix))
            continue;
        const QString digits = QString::fromUtf8(name.sliced(prefix.size()));
        if (!isInt(digits) || digits.startsWith(u'-') || digits.startsWith(u'+')
            || (digits.size() > 1 && digits.startsWith(u'0')))
            continue;
        const qint64 n = digits.toLongLong();
        if (n < count)
            numbered.emplace(n, child); // keeps the first child of a name
    }
    return numbered;
}

void setAttribute(pugi::xml_node node, const char *name, const QString &value)
{
    node.append_attribute(name).set_value(utf8(value).c_str());
}

void setAttribute(pugi::xml_node node, const char *name, int value)
{
    node.append_attribute(name).set_value(value);
}

QByteArray printed(const pugi::xml_node &element)
{
    struct Collect : pugi::xml_writer
    {
        QByteArray bytes;
        void write(const void *data, size_t size) override
        {
            bytes.append(static_cast<const char *>(data), qsizetype(size));
        }
    } out;
    if (element)
        element.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.bytes;
}

} // namespace Xml
