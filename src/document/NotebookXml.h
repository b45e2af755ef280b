#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class NotebookSnapshot;

// The open notebook's XML document: the working store of every note. Top-level elements are
// found by name and written by building a fresh element that takes the old one's place (or is
// appended when there is none), so the order of the root's children records first storage.
//
// A top-level element is never changed once built: it is only ever replaced or removed. That is
// what makes a snapshot cheap: it is the list of the root's children at one moment, and while a
// snapshot lives, replaced and removed elements are kept aside instead of freed, so a worker
// thread can write the snapshot out while the window goes on changing the notebook.
class NotebookXml
{
public:
    // An empty notebook: a root element "JotpadDocument" and nothing else.
    NotebookXml();
    // Elements may nest at most this many levels below the root element. The program's own
    // records are two levels deep; the bound keeps every walk over the tree (and pugixml's own
    // recursive node removal) far from the end of the stack.
    static constexpr int MaxDepth = 256;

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
    // Removes one child of the root.
    void removeChild(pugi::xml_node child);

    // The notebook as it is now, to be written on any thread; see the class comment.
    std::shared_ptr<const NotebookSnapshot> snapshot() const;

    // The XML text: declaration (version 1.0, UTF-8), nested elements indented on their own lines.
    QByteArray serialize() const;

    // Which top-level elements were written or removed, and when: every write counts up one
    // change number. forgetChangesUpTo drops what a save with that number has put on disk.
    quint64 changeNumber() const { return m_changeNumber; }
    std::vector<QByteArray> changedElements() const;
    void forgetChangesUpTo(quint64 changeNumber);
    // Counts as changed every top-level element that differs from the one of that name in saved,
    // and every one saved has and this lacks: after this notebook was put together from others
    // (a merge), what it holds beyond the file saved is then what it counts as unsaved.
    void markChangedFrom(const NotebookXml &saved);

    struct Store;

private:
    void touch(const QByteArray &name);
    // Frees what was kept aside for snapshots once none is left.
    void releaseRetired();
    void retire(pugi::xml_node child);

    std::shared_ptr<Store> m_store;
    std::map<QByteArray, quint64> m_changed;
    quint64 m_changeNumber = 0;
};

// A notebook frozen at one moment: the root's name and attributes and its children as they were.
// It keeps the notebook's memory alive and may be written out on any thread while the window
// changes the notebook.
class NotebookSnapshot
{
public:
    NotebookSnapshot(std::shared_ptr<NotebookXml::Store> store, pugi::xml_node root);
    ~NotebookSnapshot();
    NotebookSnapshot(const NotebookSnapshot &) = delete;
    NotebookSnapshot &operator=(const NotebookSnapshot &) = delete;

    // Writes the XML text exactly as NotebookXml::serialize gives it.
    void write(pugi::xml_writer &writer) const;

private:
    std::shared_ptr<NotebookXml::Store> m_store;
    QByteArray m_head; // the declaration and the root's start tag
    QByteArray m_tail; // the root's end tag
    std::vector<pugi::xml_node> m_children;
    bool m_mixed = false; // text among the root's children: written as it is, unindented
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

// The element as compact XML text (no indentation): equal texts, equal elements.
QByteArray printed(const pugi::xml_node &element);

} // namespace Xml
