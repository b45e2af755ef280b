#include "MarkdownText.h"

#include <QRegularExpression>

namespace MarkdownText {

namespace {

bool escapedAnywhere(QChar ch)
{
    return QStringLiteral("\\`*_[]|~#").contains(ch);
}

// The signs that start a block when they begin a line: quote, bullets, a setext underline.
bool startsBlock(QChar ch)
{
    return QStringLiteral(">-+=").contains(ch);
}

} // namespace

QString escape(const QString &text, bool lineStart)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    qsizetype i = 0;
    if (lineStart) {
        // Leading white space would be dropped, or make a code block.
        for (; i < text.size() && (text[i] == u' ' || text[i] == u'\t'); ++i)
            out += text[i] == u' ' ? QStringLiteral("&#32;") : QStringLiteral("&#9;");
        // "12. " or "12) " would start an ordered list.
        static const QRegularExpression number(QStringLiteral("\\G\\d{1,9}(?=[.)])"));
        const QRegularExpressionMatch match = number.match(text, i);
        if (match.hasMatch()) {
            out += match.captured() + u'\\';
            i += match.capturedLength();
        } else if (i < text.size() && startsBlock(text[i])) {
            out += u'\\';
        }
    }
    for (; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == u'<')
            out += QStringLiteral("&lt;");
        else if (ch == u'&')
            out += QStringLiteral("&amp;");
        else if (escapedAnywhere(ch))
            out += u'\\' + QString(ch);
        else
            out += ch;
    }
    return out;
}

QString unescape(const QString &text)
{
    static const QRegularExpression sign(
        QStringLiteral("\\\\([!-/:-@\\[-`{-~])|&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|lt|gt|amp|quot|"
                       "apos|nbsp);"));
    QString out;
    qsizetype at = 0;
    for (auto it = sign.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += text.mid(at, match.capturedStart() - at);
        at = match.capturedEnd();
        if (match.capturedLength(1) > 0) {
            out += match.captured(1);
            continue;
        }
        const QString entity = match.captured(2);
        if (entity.startsWith(u'#')) {
            const bool hex = entity.size() > 1 && (entity[1] == u'x' || entity[1] == u'X');
            const uint code = entity.mid(hex ? 2 : 1).toUInt(nullptr, hex ? 16 : 10);
            const char32_t valid = code > 0 && code <= 0x10FFFF ? code : 0xFFFD;
            out += QString::fromUcs4(&valid, 1);
        } else {
            static const QHash<QString, QString> named {
                {"lt", "<"},    {"gt", ">"},   {"amp", "&"},
                {"quot", "\""}, {"apos", "'"}, {"nbsp", QString(QChar(0xA0))}};
            out += named.value(entity);
        }
    }
    return out + text.mid(at);
}

} // namespace MarkdownText
