#include "TermFinder.h"

#include "UnaccentedText.h"

#include <QByteArray>

namespace {

// The number of UTF-16 code units of valid UTF-8 text.
qsizetype utf16Length(QByteArrayView utf8)
{
    qsizetype length = 0;
    for (const char byte : utf8) {
        const auto b = static_cast<unsigned char>(byte);
        if ((b & 0xC0) != 0x80)
            length += b >= 0xF0 ? 2 : 1;
    }
    return length;
}

} // namespace

TermFinder::TermFinder(const QString &term, const SearchOptions &options)
    : m_matcher(matcherFor(term, options)), m_matchAccents(options.matchAccents)
{
}

TextMatcher TermFinder::matcherFor(const QString &term, const SearchOptions &options)
{
    return TextMatcher(options.matchAccents ? term : UnaccentedText::of(term), options.matchCase,
                       options.wholeWords);
}

std::optional<std::pair<qsizetype, qsizetype>> TermFinder::findIn(const QString &text,
                                                                  qsizetype from) const
{
    const QByteArray original = text.toUtf8();
    const UnaccentedText plain
        = m_matchAccents ? UnaccentedText() : UnaccentedText::of(QByteArrayView(original));
    const QByteArrayView searched = plain.text(original);
    for (TextMatcher::Match match = m_matcher.find(searched); match.found();
         match = m_matcher.find(searched, match.begin + 1)) {
        const qsizetype beginByte = plain.originalBegin(match.begin);
        const qsizetype begin = utf16Length(QByteArrayView(original).first(beginByte));
        if (begin < from)
            continue;
        const qsizetype endByte = plain.originalEnd(match.end);
        return std::pair(
            begin,
            begin + utf16Length(QByteArrayView(original).sliced(beginByte, endByte - beginByte)));
    }
    return std::nullopt;
}
