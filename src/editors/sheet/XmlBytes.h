#pragma once

#include <QByteArray>
#include <QStringView>

#include <vector>

// Writes XML straight into UTF-8 bytes, for the large parts of a file (the cells of a sheet),
// where a general stream writer spends most of its time looking up namespaces. Names carry their
// prefixes ("table:table-cell"), declared by whoever writes the document around these bytes.
// Text and attribute values are escaped; characters XML cannot hold are left out.
class XmlBytes
{
public:
    void start(const char *name);
    // An attribute of the element just started.
    void attribute(const char *name, QStringView value);
    // A value that needs no escaping.
    void attribute(const char *name, const char *value);
    void attribute(const char *name, qint64 value);
    void text(QStringView text);
    // Text that needs no escaping, such as the digits of a number.
    void plainText(const QByteArray &text);
    // Closes the innermost open element; one without content as an empty element.
    void end();
    // An element without attributes or content.
    void empty(const char *name)
    {
        start(name);
        end();
    }

    QByteArray &bytes() { return m_out; }

private:
    void closeStartTag();
    void escaped(QStringView text, bool inAttribute);

    QByteArray m_out;
    std::vector<const char *> m_open;
    bool m_startTagOpen = false;
};
