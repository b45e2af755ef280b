#include "TextWords.h"

#include "RtfCodePage.h"

#include <array>

namespace {

// Windows-1252 upper-casing, byte for byte: the character of each byte upper-cased, kept where
// its capital has no byte of its own (µ, ß) so that the length never changes.
const std::array<char, 256> &upperCaseTable()
{
    static const std::array<char, 256> table = [] {
        const rtf::RtfCodePage &page = rtf::RtfCodePage::get(1252);
        std::array<char, 256> upper {};
        for (int byte = 0; byte < 256; ++byte) {
            const int capital = rtf::encodeWindows1252(
                QChar::toUpper(static_cast<char32_t>(page.single(static_cast<uint8_t>(byte)))));
            upper[byte] = static_cast<char>(capital >= 0 ? capital : byte);
        }
        return upper;
    }();
    return table;
}

QByteArray upperCase(const QByteArray &bytes)
{
    const std::array<char, 256> &table = upperCaseTable();
    QByteArray upper(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        upper[i] = table[static_cast<uint8_t>(bytes[i])];
    return upper;
}

bool isControlOrSpace(QChar ch)
{
    return ch.unicode() <= 32;
}

} // namespace

QByteArray ReplaceAllNoCase(const QByteArray &source, const QByteArray &pattern,
                            const QByteArray &replacement)
{
    if (pattern.isEmpty() || source.isEmpty())
        return source;
    const QByteArray search = upperCase(source);
    const QByteArray wanted = upperCase(pattern);
    QByteArray result;
    qsizetype done = 0;
    for (qsizetype at = search.indexOf(wanted); at >= 0; at = search.indexOf(wanted, done)) {
        if (result.isEmpty())
            result.reserve(source.size());
        result.append(source.constData() + done, at - done);
        result.append(replacement);
        done = at + wanted.size();
    }
    if (done == 0)
        return source;
    result.append(source.constData() + done, source.size() - done);
    return result;
}

bool IsWordSeparator(QChar ch)
{
    switch (ch.unicode()) {
    case u'\t':
    case u'\n':
    case u'\r':
    case u' ':
    case u'!':
    case u'"':
    case u'\'':
    case u'(':
    case u')':
    case u',':
    case u'.':
    case u':':
    case u';':
    case u'?':
    case u'[':
    case u']':
    case u'{':
    case u'}':
    case 0x2019:
    case 0x201C:
    case 0x201D:
        return true;
    default:
        return false;
    }
}

QStringView TrimLeft(QStringView text, CharacterSet set)
{
    qsizetype start = 0;
    while (start < text.size() && set(text[start]))
        ++start;
    return text.sliced(start);
}

QStringView TrimRight(QStringView text, CharacterSet set)
{
    qsizetype end = text.size();
    while (end > 0 && set(text[end - 1]))
        --end;
    return text.first(end);
}

QStringView TrimControls(QStringView text)
{
    return TrimRight(TrimLeft(text, isControlOrSpace), isControlOrSpace);
}

QStringView TrimSeparators(QStringView text)
{
    return TrimRight(TrimLeft(text, IsWordSeparator), IsWordSeparator);
}

std::pair<QStringView, QStringView> SplitFirstWord(QStringView text)
{
    const QStringView rest = TrimLeft(text, IsWordSeparator);
    qsizetype end = 0;
    while (end < rest.size() && !IsWordSeparator(rest[end]))
        ++end;
    return {rest.first(end), rest.sliced(end)};
}

void SplitWords(QStringView text, QStringList &list)
{
    QStringView rest = TrimSeparators(text);
    while (!rest.isEmpty()) {
        const auto [word, after] = SplitFirstWord(rest);
        list.append(TrimControls(word).toString());
        rest = after;
    }
}
