#include "HtmlNesting.h"

#include "RtfDocumentBuilder.h"

#include <QRegularExpression>

#include <algorithm>

namespace HtmlNesting {

bool isLayable(const QString &html)
{
    // One pass over the container tags: tables count on their own and as blocks.
    static const QRegularExpression tag(
        QStringLiteral("<(/?)(ul|ol|dl|blockquote|div|section|article|center|pre|table|span|font|"
                       "b|i|u|s|em|strong|a|sub|sup|small|big|code)[\\s/>]"),
        QRegularExpression::CaseInsensitiveOption);
    int tables = 0;
    int blocks = 0;
    for (QRegularExpressionMatchIterator it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const int step = match.capturedLength(1) > 0 ? -1 : 1;
        blocks = std::max(0, blocks + step);
        if (match.capturedView(2).compare(u"table", Qt::CaseInsensitive) == 0)
            tables = std::max(0, tables + step);
        if (tables > rtf::RtfDocumentBuilder::kMaxTableDepth || blocks > kMaxBlockDepth)
            return false;
    }
    return true;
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
