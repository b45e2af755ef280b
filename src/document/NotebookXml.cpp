#include "NotebookXml.h"

#include "AppError.h"
#include "LargeBuffers.h"

#include <algorithm>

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

} // namespace

NotebookXml::NotebookXml() : m_document(std::make_unique<pugi::xml_document>())
{
    m_document->append_child("JotpadDocument");
}

NotebookXml::NotebookXml(NotebookXml &&) noexcept = default;
NotebookXml &NotebookXml::operator=(NotebookXml &&) noexcept = default;
NotebookXml::~NotebookXml() = default;

NotebookXml NotebookXml::parse(QByteArray xml)
{
    NotebookXml result;
    result.m_document->reset();
    result.m_buffer = std::move(xml);
    result.m_buffer.detach();
    const pugi::xml_parse_result parsed = result.m_document->load_buffer_inplace(
            result.m_buffer.data(), static_cast<size_t>(result.m_buffer.size()),
            pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        throw AppError(QStringLiteral("The notebook is not well-formed XML: %1 (at byte %2).")
                           .arg(QString::fromUtf8(parsed.description()))
                           .arg(parsed.offset));
    const pugi::xml_node root = result.m_document->document_element();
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
    return m_document->document_element();
}

pugi::xml_node NotebookXml::element(const QString &name) const
{
    return root().child(utf8(name).c_str());
}

void NotebookXml::replaceElement(const QString &name,
                                 const std::function<void(pugi::xml_node)> &fill)
{
    const std::string key = utf8(name);
    pugi::xml_node parent = root();
    pugi::xml_node old = parent.child(key.c_str());
    pugi::xml_node fresh = old ? parent.insert_child_before(key.c_str(), old)
                               : parent.append_child(key.c_str());
    fill(fresh);
    if (old)
        parent.remove_child(old);
}

void NotebookXml::removeElement(const QString &name)
{
    root().remove_child(utf8(name).c_str());
}

QByteArray NotebookXml::serialize() const
{
    QByteArray out;
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    ByteArrayWriter writer(out);
    if (!elementDeeperThan(root(), MaxIndentedDepth)) {
        root().print(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
    } else {
        root().print(writer, "", pugi::format_raw, pugi::encoding_utf8);
        out.append('\n');
    }
    return out;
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
                               .arg(value, QString::fromLatin1(name),
                                    QString::fromUtf8(node.name())));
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

} // namespace Xml
