#include "TextMatcher.h"

#include <QChar>
#include <QList>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // For the scan of 16 bytes at a time: the bytes a match can start with and the bytes that
    // can follow them, each at most two. The second byte belongs to the first character when
    // that is written with several bytes, else to the second character when that is ASCII.
    // Characters outside ASCII also fold to 'k' and 's' (the Kelvin sign, the long s), so those
    // are never looked for ahead as the second character.
    QList<unsigned char> leads, seconds;
    bool secondKnown = true;
    for (const char32_t variant :
         {first, QChar::toLower(first), QChar::toUpper(first), QChar::toTitleCase(first)}) {
        const QByteArray bytes = QString::fromUcs4(&variant, 1).toUtf8();
        m_firstBytes[static_cast<unsigned char>(bytes[0])] = true;
        if (!leads.contains(uchar(bytes[0])))
            leads.append(uchar(bytes[0]));
        if (bytes.size() > 1) {
            if (!seconds.contains(uchar(bytes[1])))
                seconds.append(uchar(bytes[1]));
        } else if (m_folded.size() > 1 && m_folded[1] < 0x80 && m_folded[1] != 'k'
                   && m_folded[1] != 's') {
            const char32_t next = m_folded[1];
            for (const char32_t form :
                 {next, char32_t(next >= 'a' && next <= 'z' ? next - 32 : next)}) {
                if (!seconds.contains(uchar(form)))
                    seconds.append(uchar(form));
            }
        } else {
            secondKnown = false;
        }
    }
    if (leads.size() <= 2) {
        m_fastScan = true;
        m_lead = {leads.first(), leads.last()};
        if (secondKnown && !seconds.isEmpty() && seconds.size() <= 2)
            m_second = {seconds.first(), seconds.last()};
    }
}

qsizetype TextMatcher::nextCandidate(const unsigned char *bytes, qsizetype from,
                                     qsizetype size) const
{
    qsizetype i = from;
#if defined(__SSE2__)
    if (m_fastScan) {
        const __m128i lead0 = _mm_set1_epi8(char(m_lead[0]));
        const __m128i lead1 = _mm_set1_epi8(char(m_lead[1]));
        const bool second = m_second[0] != 0;
        const __m128i second0 = _mm_set1_epi8(char(m_second[0]));
        const __m128i second1 = _mm_set1_epi8(char(m_second[1]));
        for (; i + 17 <= size; i += 16) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
            __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(here, lead0), _mm_cmpeq_epi8(here, lead1));
            if (second) {
                const __m128i next
                    = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i + 1));
                hit = _mm_and_si128(
                    hit,
                    _mm_or_si128(_mm_cmpeq_epi8(next, second0), _mm_cmpeq_epi8(next, second1)));
            }
            if (const int mask = _mm_movemask_epi8(hit))
                return i + __builtin_ctz(unsigned(mask));
        }
    }
#endif
    for (; i < size; ++i) {
        if (m_firstBytes[bytes[i]])
            return i;
    }
    return size;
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
    for (qsizetype i = nextCandidate(bytes, from, size); i < size;
         i = nextCandidate(bytes, i + 1, size)) {
        const qsizetype end = matchAt(text, i);
        if (end >= 0 && (!m_wholeWords || isWholeWord(text, i, end)))
            return {i, end};
    }
    return {};
}

int TextMatcher::count(QByteArrayView text) const
{
    return countFrom(text, find(text));
}

int TextMatcher::countFrom(QByteArrayView text, Match first) const
{
    int n = 0;
    for (Match m = first; m.found(); m = find(text, m.end))
        ++n;
    return n;
}
