#include "HtmlNesting.h"

#include "RtfDocumentBuilder.h"

#include <QRegularExpression>

#include <algorithm>

namespace HtmlNesting {

namespace {

// The deepest nesting of the elements the pattern's second group names.
int deepest(const QString &html, const QRegularExpression &tag)
{
    int depth = 0;
    int most = 0;
    for (QRegularExpressionMatchIterator it = tag.globalMatch(html); it.hasNext();) {
        depth = it.next().capturedLength(1) > 0 ? std::max(0, depth - 1) : depth + 1;
        most = std::max(most, depth);
    }
    return most;
}

} // namespace

bool isLayable(const QString &html)
{
    static const QRegularExpression table(QStringLiteral("<(/?)(table)[\\s/>]"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression block(
        QStringLiteral("<(/?)(ul|ol|dl|blockquote|div|section|article|center|pre|table|span|font|"
                       "b|i|u|s|em|strong|a|sub|sup|small|big|code)[\\s/>]"),
        QRegularExpression::CaseInsensitiveOption);
    return deepest(html, table) <= rtf::RtfDocumentBuilder::kMaxTableDepth
        && deepest(html, block) <= kMaxBlockDepth;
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
