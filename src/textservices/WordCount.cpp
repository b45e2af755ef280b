/*
 * Prepares a note's RTF for the word count and counts the words of the rendered text. Line ends
 * are made uniform CR LF before each quote and ellipsis rewrite runs in table order over the whole
 * text. Before the rendered text is split into words, its paragraph, line-break and object
 * characters are mapped.
 */
#include "WordCount.h"

#include "TextWords.h"

#include <QStringList>

namespace WordCount {

namespace {

QByteArray withCrLfLineEnds(const QByteArray &text)
{
    QByteArray lines;
    lines.reserve(text.size() + text.size() / 64 + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            lines.append("\r\n");
            // A CR followed by LF is one line end, so its LF is skipped: "a\r\nb", "a\nb" and
            // "a\rb" all become "a\r\nb" before the final line end is added.
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            lines.append(ch);
        }
    }
    if (!lines.isEmpty() && !lines.endsWith('\n'))
        lines.append("\r\n");
    return lines;
}

} // namespace

QByteArray rewriteRtf(const QByteArray &rtf)
{
    // The forms with their delimiting space come first, so that the space goes with the word.
    static const struct
    {
        const char *pattern, *replacement;
    } kRewrites[] = {
        {"\\ldblquote ", "\""}, {"\\rdblquote ", "\""}, {"\\rquote ", "'"},    {"\\lquote ", "'"},
        {"\\'85 ", "..."},      {"\\ldblquote", "\""},  {"\\rdblquote", "\""}, {"\\rquote", "'"},
        {"\\lquote", "'"},      {"\\'85", "..."},
    };
    QByteArray text = withCrLfLineEnds(rtf);
    for (const auto &rewrite : kRewrites)
        text = ReplaceAllNoCase(text, rewrite.pattern, rewrite.replacement);
    return text;
}

int countRenderedText(QString text)
{
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::ParagraphSeparator, u'\r');
    text.replace(QChar::LineSeparator, QChar(11));
    QStringList words;
    SplitWords(TrimControls(text), words);
    return static_cast<int>(words.size());
}

} // namespace WordCount
