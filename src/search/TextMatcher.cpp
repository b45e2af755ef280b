#include "TextMatcher.h"

#include <QChar>
#include <QList>

#include <cstring>
#include <string_view>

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

// Whether only the one byte of this folded character, in either case, can stand for it in a
// match: the Kelvin sign and the long s are the only characters outside ASCII that fold into
// ASCII, to 'k' and 's'.
bool isOnlyAscii(char32_t folded)
{
    return folded < 0x80 && folded != 'k' && folded != 's';
}

// How rare a folded ASCII character is in text, higher for rarer: the letters by their frequency
// in English, digits and signs between, the space the most common of all.
int rarity(char32_t folded)
{
    static constexpr std::string_view kLettersByFrequency = "etaoinshrdlcumwfgypbvkjxqz";
    if (folded == ' ')
        return -1;
    const size_t rank = kLettersByFrequency.find(char(folded));
    return rank == std::string_view::npos ? 12 : int(rank);
}

// The same for a byte of UTF-8 text: those of characters outside ASCII as rare as the rarer
// letters.
int byteRarity(unsigned char byte)
{
    return byte >= 0x80 ? 20 : rarity(fold(byte));
}

std::array<unsigned char, 2> asciiForms(char32_t folded)
{
    const auto lower = static_cast<unsigned char>(folded);
    return {lower, static_cast<unsigned char>(lower >= 'a' && lower <= 'z' ? lower - 32 : lower)};
}

} // namespace

TextMatcher::TextMatcher(const QString &term, bool matchCase, bool wholeWords)
    : m_needle(term.toUtf8()), m_matchCase(matchCase), m_wholeWords(wholeWords)
{
    if (m_needle.isEmpty())
        return;
    if (matchCase) {
        chooseExactCheck();
        return;
    }
    for (const char32_t ch : term.toUcs4())
        m_folded.push_back(fold(ch));
    // A match begins with a character whose folding is the first one's: its lower, upper and
    // title case forms cover every such character the index meets in practice.
    const char32_t first = m_folded.front();
    QList<unsigned char> leads;
    for (const char32_t variant :
         {first, QChar::toLower(first), QChar::toUpper(first), QChar::toTitleCase(first)}) {
        const QByteArray bytes = QString::fromUcs4(&variant, 1).toUtf8();
        m_firstBytes[static_cast<unsigned char>(bytes[0])] = true;
        if (!leads.contains(uchar(bytes[0])))
            leads.append(uchar(bytes[0]));
    }
    // For the scan of 16 bytes at a time: the bytes a match can start with, and one more byte
    // at a known distance from them, each of at most two values.
    if (leads.size() > 2)
        return;
    m_fastScan = true;
    m_lead = {leads.first(), leads.last()};
    if (first < 0x80)
        chooseAsciiCheck();
    else
        chooseSecondByte(first);
}

void TextMatcher::chooseAsciiCheck()
{
    // Every case form of an ASCII letter is ASCII, so a match starting with one starts with one
    // byte, and the ASCII characters that follow it in the term lie at known distances in every
    // match. Characters outside ASCII also fold to 'k' and 's' (the Kelvin sign, the long s), so
    // those end the run. Of the run, the rarest letter is checked: "in" starts many words,
    // "i" with "v" two bytes on few.
    size_t run = 1;
    while (run < m_folded.size() && isOnlyAscii(m_folded[run]))
        ++run;
    size_t best = 0;
    for (size_t k = 1; k < run; ++k) {
        if (best == 0 || rarity(m_folded[k]) > rarity(m_folded[best]))
            best = k;
    }
    if (best > 0) {
        m_checkOffset = qsizetype(best);
        m_check = asciiForms(m_folded[best]);
    }
}

void TextMatcher::chooseExactCheck()
{
    // A match is the term's own bytes: its first byte and its rarest other byte.
    const auto byteAt = [this](qsizetype k) { return static_cast<unsigned char>(m_needle[k]); };
    m_firstBytes[byteAt(0)] = true;
    m_fastScan = true;
    m_lead = {byteAt(0), byteAt(0)};
    qsizetype best = 0;
    for (qsizetype k = 1; k < m_needle.size(); ++k) {
        if (best == 0 || byteRarity(byteAt(k)) > byteRarity(byteAt(best)))
            best = k;
    }
    if (best > 0) {
        m_checkOffset = best;
        m_check = {byteAt(best), byteAt(best)};
    }
}

void TextMatcher::chooseSecondByte(char32_t first)
{
    // The byte after the first: the first character's second byte when it is written with
    // several, else the second character's when that is ASCII.
    QList<unsigned char> seconds;
    for (const char32_t variant :
         {first, QChar::toLower(first), QChar::toUpper(first), QChar::toTitleCase(first)}) {
        const QByteArray bytes = QString::fromUcs4(&variant, 1).toUtf8();
        if (bytes.size() > 1) {
            if (!seconds.contains(uchar(bytes[1])))
                seconds.append(uchar(bytes[1]));
        } else if (m_folded.size() > 1 && isOnlyAscii(m_folded[1])) {
            for (const unsigned char form : asciiForms(m_folded[1])) {
                if (!seconds.contains(form))
                    seconds.append(form);
            }
        } else {
            return;
        }
    }
    if (seconds.size() <= 2) {
        m_checkOffset = 1;
        m_check = {seconds.first(), seconds.last()};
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
        const __m128i check0 = _mm_set1_epi8(char(m_check[0]));
        const __m128i check1 = _mm_set1_epi8(char(m_check[1]));
        const auto isEither = [&](qsizetype at, __m128i form0, __m128i form1) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + at));
            return _mm_or_si128(_mm_cmpeq_epi8(block, form0), _mm_cmpeq_epi8(block, form1));
        };
        for (; i + 16 + m_checkOffset <= size; i += 16) {
            __m128i hit = isEither(i, lead0, lead1);
            if (m_checkOffset > 0)
                hit = _mm_and_si128(hit, isEither(i + m_checkOffset, check0, check1));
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
