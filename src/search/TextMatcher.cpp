#include "TextMatcher.h"

#include <QChar>
#include <QList>

#include <cstring>

namespace {

// The code point starting at byte i and the byte after it. The index's text is valid UTF-8 (it
// comes from QString::toUtf8), so only the lead byte decides the length.
char32_t decodeAt(QByteArrayView text, qsizetype &i)
{
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t ch = lead & (0x3F >> extra);
    ++i;
    for (; extra > 0 && i < text.size(); --extra, ++i)
        ch = (ch << 6) | (byte(i) & 0x3F);
    return ch;
}

// The code point that ends right before byte i.
char32_t decodeBefore(QByteArrayView text, qsizetype i)
{
    qsizetype start = i - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    return decodeAt(text, start);
}

char32_t fold(char32_t ch)
{
    return ch < 0x80 ? (ch >= 'A' && ch <= 'Z' ? ch + 32 : ch) : QChar::toCaseFolded(ch);
}

} // namespace

TextMatcher::TextMatcher(const QString &term, bool matchCase, bool wholeWords)
    : m_needle(term.toUtf8()), m_matchCase(matchCase), m_wholeWords(wholeWords)
{
    if (m_needle.isEmpty())
        return;
    if (matchCase) {
        m_firstBytes[static_cast<unsigned char>(m_needle[0])] = true;
        return;
    }
    for (const char32_t ch : term.toUcs4())
        m_folded.push_back(fold(ch));
    // A match begins with a character whose folding is the first one's: its lower, upper and
    // title case forms cover every such character the index meets in practice.
    const char32_t first = m_folded.front();
    for (const char32_t variant :
         {first, QChar::toLower(first), QChar::toUpper(first), QChar::toTitleCase(first)}) {
        const QByteArray bytes = QString::fromUcs4(&variant, 1).toUtf8();
        m_firstBytes[static_cast<unsigned char>(bytes[0])] = true;
    }
}

bool TextMatcher::isWordCharacter(char32_t ch)
{
    return ch == '_' || QChar::isLetterOrNumber(ch) || QChar::isMark(ch);
}

qsizetype TextMatcher::matchAt(QByteArrayView text, qsizetype at) const
{
    if (m_matchCase) {
        if (text.size() - at < m_needle.size()
            || std::memcmp(text.data() + at, m_needle.constData(), size_t(m_needle.size())) != 0)
            return -1;
        return at + m_needle.size();
    }
    qsizetype i = at;
    for (const char32_t wanted : m_folded) {
        if (i >= text.size() || fold(decodeAt(text, i)) != wanted)
            return -1;
    }
    return i;
}

bool TextMatcher::isWholeWord(QByteArrayView text, qsizetype begin, qsizetype end) const
{
    if (begin > 0 && isWordCharacter(decodeBefore(text, begin)))
        return false;
    qsizetype after = end;
    return end >= text.size() || !isWordCharacter(decodeAt(text, after));
}

TextMatcher::Match TextMatcher::find(QByteArrayView text, qsizetype from) const
{
    if (m_needle.isEmpty())
        return {};
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const qsizetype size = text.size();
    if (m_matchCase) {
        // Exact bytes: the C library's memmem skips through the text much faster than a loop.
        for (qsizetype i = from; i < size;) {
            const void *hit = memmem(bytes + i, size_t(size - i), m_needle.constData(),
                                     size_t(m_needle.size()));
            if (!hit)
                return {};
            const qsizetype begin = static_cast<const unsigned char *>(hit) - bytes;
            const qsizetype end = begin + m_needle.size();
            if (!m_wholeWords || isWholeWord(text, begin, end))
                return {begin, end};
            i = begin + 1;
        }
        return {};
    }
    for (qsizetype i = from; i < size; ++i) {
        if (!m_firstBytes[bytes[i]])
            continue;
        const qsizetype end = matchAt(text, i);
        if (end >= 0 && (!m_wholeWords || isWholeWord(text, i, end)))
            return {i, end};
    }
    return {};
}

int TextMatcher::count(QByteArrayView text) const
{
    int n = 0;
    for (Match m = find(text); m.found(); m = find(text, m.end))
        ++n;
    return n;
}
