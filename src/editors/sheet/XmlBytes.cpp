#include "XmlBytes.h"

void XmlBytes::closeStartTag()
{
    if (m_startTagOpen) {
        m_out.append('>');
        m_startTagOpen = false;
    }
}

void XmlBytes::start(const char *name)
{
    closeStartTag();
    m_out.append('<');
    m_out.append(name);
    m_open.push_back(name);
    m_startTagOpen = true;
}

void XmlBytes::attribute(const char *name, QStringView value)
{
    m_out.append(' ');
    m_out.append(name);
    m_out.append("=\"", 2);
    escaped(value, true);
    m_out.append('"');
}

void XmlBytes::attribute(const char *name, const char *value)
{
    m_out.append(' ');
    m_out.append(name);
    m_out.append("=\"", 2);
    m_out.append(value);
    m_out.append('"');
}

void XmlBytes::attribute(const char *name, qint64 value)
{
    m_out.append(' ');
    m_out.append(name);
    m_out.append("=\"", 2);
    m_out.append(QByteArray::number(value));
    m_out.append('"');
}

void XmlBytes::text(QStringView text)
{
    closeStartTag();
    escaped(text, false);
}

void XmlBytes::plainText(const QByteArray &text)
{
    closeStartTag();
    m_out.append(text);
}

void XmlBytes::end()
{
    if (m_startTagOpen) {
        m_out.append("/>", 2);
        m_startTagOpen = false;
    } else {
        m_out.append("</", 2);
        m_out.append(m_open.back());
        m_out.append('>');
    }
    m_open.pop_back();
}

void XmlBytes::escaped(QStringView text, bool inAttribute)
{
    const char16_t *const chars = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // The plain ASCII run, copied as it is.
        qsizetype j = i;
        while (j < n && chars[j] < 0x80 && chars[j] >= 0x20 && chars[j] != u'&' && chars[j] != u'<'
               && chars[j] != u'>' && chars[j] != u'"')
            ++j;
        if (j > i) {
            const qsizetype start = m_out.size();
            m_out.resize(start + (j - i));
            char *out = m_out.data() + start;
            for (qsizetype k = i; k < j; ++k)
                *out++ = char(chars[k]);
            i = j;
            continue;
        }
        const char16_t c = chars[i];
        if (c >= 0x80) {
            // The run of other characters, surrogate pairs whole.
            while (j < n && chars[j] >= 0x80)
                ++j;
            m_out.append(text.sliced(i, j - i).toUtf8());
            i = j;
            continue;
        }
        switch (c) {
        case u'&':
            m_out.append("&amp;", 5);
            break;
        case u'<':
            m_out.append("&lt;", 4);
            break;
        case u'>':
            m_out.append("&gt;", 4);
            break;
        case u'"':
            m_out.append(inAttribute ? "&quot;" : "\"");
            break;
        case u'\t':
            m_out.append(inAttribute ? "&#9;" : "\t");
            break;
        case u'\n':
            m_out.append(inAttribute ? "&#10;" : "\n");
            break;
        case u'\r':
            m_out.append("&#13;", 5);
            break;
        default: // other control characters have no place in XML
            break;
        }
        ++i;
    }
}
