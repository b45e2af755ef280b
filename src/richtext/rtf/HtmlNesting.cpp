#include "HtmlNesting.h"

#include "TableNesting.h"

#include <QRegularExpression>

#include <algorithm>

namespace HtmlNesting {

namespace {

// The tags that open a container Qt nests its layout in: tables count on their own and, with
// the others, as blocks.
bool isContainer(QStringView name)
{
    static const char *const kContainers[]
        = {"ul",  "ol",     "dl",   "blockquote", "div", "section", "article", "center",
           "pre", "table",  "span", "font",       "b",   "i",       "u",       "s",
           "em",  "strong", "a",    "sub",        "sup", "small",   "big",     "code"};
    for (const char *container : kContainers) {
        if (name.compare(QLatin1StringView(container), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

bool isLayable(const QString &html)
{
    // One pass: text counts at the depth of tables it stands in; a tag is skipped to its '>'.
    TableNesting::CharactersByDepth text {};
    int tables = 0;
    int blocks = 0;
    const qsizetype size = html.size();
    for (qsizetype at = 0; at < size;) {
        if (html[at] != u'<') {
            ++text[tables];
            ++at;
            continue;
        }
        qsizetype nameEnd = at + 1;
        const bool closing = nameEnd < size && html[nameEnd] == u'/';
        if (closing)
            ++nameEnd;
        const qsizetype nameStart = nameEnd;
        while (nameEnd < size && html[nameEnd].isLetterOrNumber())
            ++nameEnd;
        const QStringView name = QStringView(html).mid(nameStart, nameEnd - nameStart);
        const qsizetype tagEnd = html.indexOf(u'>', nameEnd);
        at = tagEnd < 0 ? size : tagEnd + 1;
        if (!isContainer(name))
            continue;
        const int step = closing ? -1 : 1;
        blocks = std::max(0, blocks + step);
        if (name.compare(u"table", Qt::CaseInsensitive) == 0)
            tables = std::max(0, tables + step);
        if (tables > TableNesting::kMaxDepth || blocks > kMaxBlockDepth)
            return false;
    }
    return TableNesting::fitsBudget(text);
}

QString plainText(const QString &html)
{
    static const QRegularExpression lineEnd(
        QStringLiteral("<br\\s*/?>|</(p|div|li|tr|h[1-6]|blockquote|pre|dt|dd)\\s*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression hidden(
        QStringLiteral("<(script|style|head)[\\s>].*?</\\1\\s*>|<!--.*?-->"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression anyTag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9a-fA-F]{1,6});"));
    QString text = html;
    text.remove(hidden);
    text.replace(lineEnd, QStringLiteral("\n"));
    text.remove(anyTag);
    QString decoded;
    decoded.reserve(text.size());
    qsizetype at = 0;
    for (QRegularExpressionMatchIterator it = numeric.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        decoded += QStringView(text).sliced(at, m.capturedStart() - at);
        bool ok = false;
        const uint code = m.captured(2).toUInt(&ok, m.capturedLength(1) > 0 ? 16 : 10);
        const char32_t ch = ok && code > 0 && code <= 0x10FFFF ? char32_t(code) : U'\uFFFD';
        decoded += QString::fromUcs4(&ch, 1);
        at = m.capturedEnd();
    }
    decoded += QStringView(text).sliced(at);
    decoded.replace(QStringLiteral("&nbsp;"), QStringLiteral("\u00A0"));
    decoded.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    decoded.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    decoded.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    decoded.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    decoded.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return decoded;
}

} // namespace HtmlNesting
