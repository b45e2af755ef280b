#include "UnaccentedText.h"

#include <QChar>
#include <QHash>

#include <algorithm>

namespace {

// The code point starting at byte i of valid UTF-8; i moves past it.
char32_t decodeAt(QByteArrayView text, qsizetype &i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t ch = lead & (0x3F >> extra);
    for (++i; extra > 0 && i < text.size(); --extra, ++i)
        ch = (ch << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    return ch;
}

// The plain form of one character outside ASCII, given its UTF-8 bytes.
QByteArray plainForm(char32_t ch, QByteArrayView bytes)
{
    if (QChar::category(ch) == QChar::Mark_NonSpacing)
        return {};
    if (QChar::decompositionTag(ch) == QChar::NoDecomposition)
        return bytes.toByteArray();
    // Few characters decompose, but those that do come again and again: each is worked out once
    // per thread (the index is built on a worker, titles are searched on several).
    thread_local QHash<char32_t, QByteArray> known;
    const auto it = known.constFind(ch);
    if (it != known.cend())
        return *it;
    const QString decomposed = QString::fromUcs4(&ch, 1).normalized(QString::NormalizationForm_KD);
    QString kept;
    for (const char32_t part : decomposed.toUcs4()) {
        if (QChar::category(part) != QChar::Mark_NonSpacing)
            kept.append(QString::fromUcs4(&part, 1));
    }
    const QByteArray plain = kept.normalized(QString::NormalizationForm_C).toUtf8();
    known.insert(ch, plain);
    return plain;
}

} // namespace

UnaccentedText UnaccentedText::of(QByteArrayView original)
{
    UnaccentedText result;
    const auto firstWide = std::find_if(original.begin(), original.end(), [](char byte) {
        return static_cast<unsigned char>(byte) >= 0x80;
    });
    if (firstWide == original.end())
        return result;
    QByteArray &out = result.m_text;
    out.reserve(original.size());
    qsizetype i = firstWide - original.begin();
    out.append(original.first(i));
    while (i < original.size()) {
        if (!(static_cast<unsigned char>(original[i]) & 0x80)) {
            out.append(original[i++]);
            continue;
        }
        const qsizetype start = i;
        const char32_t ch = decodeAt(original, i);
        const QByteArrayView bytes = original.sliced(start, i - start);
        const QByteArray plain = plainForm(ch, bytes);
        const qsizetype begin = out.size();
        out.append(plain);
        if (plain != bytes) {
            result.m_changed = true;
            result.m_changes.push_back(
                {qint32(begin), qint32(out.size()), qint32(start), qint32(i)});
        }
    }
    if (!result.m_changed) {
        result.m_text.clear();
        result.m_text.squeeze();
    } else {
        result.m_text.squeeze();
        result.m_changes.shrink_to_fit();
    }
    return result;
}

QString UnaccentedText::of(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const UnaccentedText plain = of(QByteArrayView(utf8));
    return plain.m_changed ? QString::fromUtf8(plain.m_text) : text;
}

qsizetype UnaccentedText::toOriginal(qsizetype offset, bool isEnd) const
{
    // The last change starting at or before the offset. An end does not take in a character that
    // starts right there, but does take in the marks dropped there (they belong to the character
    // before). Before the first change the two texts agree.
    auto after = std::upper_bound(m_changes.begin(), m_changes.end(), offset,
                                  [](qsizetype at, const Change &c) { return at < c.begin; });
    while (isEnd && after != m_changes.begin() && (after - 1)->begin == offset
           && (after - 1)->end > offset)
        --after;
    if (after == m_changes.begin())
        return offset;
    const Change &change = *(after - 1);
    if (offset < change.end)
        return isEnd ? change.originalEnd : change.originalBegin;
    return change.originalEnd + (offset - change.end);
}

qsizetype UnaccentedText::originalBegin(qsizetype offset) const
{
    return m_changed ? toOriginal(offset, false) : offset;
}

qsizetype UnaccentedText::originalEnd(qsizetype offset) const
{
    return m_changed ? toOriginal(offset, true) : offset;
}

qsizetype UnaccentedText::memoryBytes() const
{
    return m_text.capacity() + qsizetype(m_changes.capacity() * sizeof(Change));
}
