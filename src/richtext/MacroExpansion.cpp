#include "MacroExpansion.h"

#include "TextWords.h"

namespace {

// The text holds RTF bytes read as Latin-1 and every value is escaped to ASCII, so the
// replacement works on the bytes, ignoring case as Windows-1252 does.
void replaceAll(QString &text, const QString &macro, const QString &value)
{
    text = QString::fromLatin1(
            ReplaceAllNoCase(text.toLatin1(), macro.toLatin1(), value.toLatin1()));
}

// The long time format of the locale without the time zone, which a note has no use for.
QString longTime(const QLocale &locale, const QTime &time)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(u't');
    return locale.toString(time, format.trimmed());
}

// Fills in the fields. The scan moves past a marker that no answer can remove, so every step
// either removes a marker or moves on, and the loop ends.
// False when the user cancelled.
bool expandFields(QString &text, const MacroValues &values)
{
    static const QString kOpen = QStringLiteral("@[");
    qsizetype from = 0;
    while (true) {
        const qsizetype p = text.indexOf(kOpen, from);
        if (p < 0)
            return true;
        const qsizetype k = text.indexOf(u'@', p + 2);
        if (k < 0)
            return true; // no marker after this one can be closed either
        const QString name = TrimmedCopy(text, int(p + 3), int(k - p - 3));
        const QString marker = kOpen + name + QStringLiteral("]@");
        if (QStringView(text).mid(p, k - p + 1).compare(marker, Qt::CaseInsensitive) != 0) {
            from = p + 2;
            continue;
        }
        const std::optional<QString> answer
            = values.askField ? values.askField(name) : std::optional<QString>(QString());
        if (!answer)
            return false;
        if (!answer->isEmpty())
            replaceAll(text, marker, rtfEscaped(*answer));
    }
}

} // namespace

QString TrimmedCopy(const QString &text, int position, int count)
{
    if (count <= 0 || position < 1 || position > text.size())
        return QString();
    QStringView part = QStringView(text).mid(position - 1, count);
    while (!part.isEmpty() && part.front().unicode() <= 32)
        part = part.mid(1);
    while (!part.isEmpty() && part.back().unicode() <= 32)
        part.chop(1);
    return part.toString();
}

QString rtfEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'@') {
            out += QStringLiteral("\\'40");
        } else if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += c;
        } else if (u >= 0x20 && u < 0x7F) {
            out += c;
        } else if (u == u'\t') {
            out += QStringLiteral("\\tab ");
        } else if (u == u'\n' || u == u'\r') {
            out += QStringLiteral("\\line ");
        } else {
            out += QStringLiteral("\\u%1?").arg(u > 32767 ? int(u) - 65536 : int(u));
        }
    }
    return out;
}

std::optional<QString> ExpandMacros(const QString &text, const MacroValues &values)
{
    QString s = text;
    for (const char *highlight : {"\\highlight0", "\\highlight1", "\\highlight2"})
        replaceAll(s, QString::fromLatin1(highlight), QString());
    replaceAll(s, QStringLiteral("$Date$"),
               rtfEscaped(values.locale.toString(values.now().date(), QLocale::ShortFormat)));
    replaceAll(s, QStringLiteral("$Time$"),
               rtfEscaped(longTime(values.locale, values.now().time())));
    replaceAll(s, QStringLiteral("$Editor$"), rtfEscaped(values.editorName));
    replaceAll(s, QStringLiteral("$Filename$"), rtfEscaped(values.fileName));
    replaceAll(s, QStringLiteral("$Version$"), rtfEscaped(values.version));
    if (!expandFields(s, values))
        return std::nullopt;
    return s;
}
