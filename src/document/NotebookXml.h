#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <functional>
#include <map>
#include <memory>

// The open notebook's XML document: the working store of every note. Top-level elements are
// found by name and written by building a fresh element that takes the old one's place (or is
// appended when there is none), so the order of the root's children records first storage.
class NotebookXml
{
public:
    // An empty notebook: a root element "JotpadDocument" and nothing else.
    NotebookXml();
    // Elements may nest at most this many levels below the root element. The program's own
    // records are two levels deep; the bound keeps every walk over the tree (and pugixml's own
    // recursive node removal) far from the end of the stack.
    static constexpr int MaxDepth = 256;
    // Below this depth the text is indented; deeper documents are written without indentation,
    // so the text grows linearly with the content whatever its nesting.
    static constexpr int MaxIndentedDepth = 16;

    // Parses UTF-8 XML; any root element name is accepted. Throws AppError when the text is not
    // well-formed XML, has no root element or nests elements deeper than MaxDepth.
    static NotebookXml parse(QByteArray xml);

    NotebookXml(NotebookXml &&) noexcept;
    NotebookXml &operator=(NotebookXml &&) noexcept;
    ~NotebookXml();

    pugi::xml_node root() const;
    pugi::xml_node element(const QString &name) const; // a child of the root, or an empty node
    // Builds a fresh top-level element with fill and puts it in the place of the old one.
    void replaceElement(const QString &name, const std::function<void(pugi::xml_node)> &fill);
    void removeElement(const QString &name);

    // The XML text: declaration (version 1.0, UTF-8), nested elements indented on their own
    // lines; without indentation when elements nest deeper than MaxIndentedDepth.
    QByteArray serialize() const;

private:
    std::unique_ptr<pugi::xml_document> m_document;
    QByteArray m_buffer; // the parsed text, which the document points into
};

// Attribute and text access with the program's rules: integers are plain decimal, and a value
// that is not one is an error naming the element and the attribute.
namespace Xml {

QString attribute(pugi::xml_node node, const char *name);
bool hasAttribute(pugi::xml_node node, const char *name);
int attributeInt(pugi::xml_node node, const char *name);
void setAttribute(pugi::xml_node node, const char *name, const QString &value);
void setAttribute(pugi::xml_node node, const char *name, int value);
// Reads a decimal 32-bit integer (optional sign); throws AppError with the value in the message.
int toInt(const QString &text);
bool isInt(const QString &text);
// The children named prefix + N, for plain decimal N (no sign, no leading zero) with
// 0 <= N < count, by N; the first child of each name. One pass over the children, so a huge
// count costs nothing.
std::map<qint64, pugi::xml_node> numberedChildren(pugi::xml_node parent, const QByteArray &prefix,
                                                  qint64 count);

} // namespace Xml
