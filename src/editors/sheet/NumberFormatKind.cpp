#include "NumberFormatKind.h"

#include "NumberFormat.h"

#include <QCoreApplication>
#include <QLocale>

namespace NumberFormatKind {

namespace {

// The code without its literals ("…", \x) and bracketed parts other than currency symbols.
QString codeLetters(const QString &code)
{
    QString letters;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            i = end < 0 ? code.size() : end;
        } else if (c == u'\\') {
            ++i;
        } else if (c == u'[' && !code.mid(i, 2).startsWith(u"[$")) {
            const qsizetype end = code.indexOf(u']', i);
            i = end < 0 ? code.size() : end;
        } else {
            letters += c.toLower();
        }
    }
    return letters;
}

} // namespace

QStringList names()
{
    static const char *const kNames[]
        = {"General", "Number", "Percent", "Currency", "Date", "Time", "Text"};
    QStringList list;
    for (const char *name : kNames)
        list << QCoreApplication::translate("NumberFormatKind", name);
    return list;
}

QString code(Kind kind)
{
    switch (kind) {
    case General:
        return {};
    case Number:
        return QStringLiteral("#,##0.00");
    case Percent:
        return QStringLiteral("0.00%");
    case Currency:
        return QStringLiteral("[$%1]#,##0.00").arg(currencySymbol());
    case Date:
        return QStringLiteral("yyyy-mm-dd");
    case Time:
        return QStringLiteral("hh:mm:ss");
    case Text:
        return QStringLiteral("@");
    }
    return {};
}

QString currencySymbol()
{
    const QString symbol = QLocale().currencySymbol();
    return symbol.isEmpty() ? QStringLiteral("$") : symbol;
}

Kind kindOf(const QString &code)
{
    if (code.isEmpty() || code.compare(u"General", Qt::CaseInsensitive) == 0)
        return General;
    if (code == u"@")
        return Text;
    const QString letters = codeLetters(code);
    if (NumberFormat::isDateTime(code))
        return letters.contains(u'd') || letters.contains(u'y') ? Date : Time;
    if (letters.contains(u'%'))
        return Percent;
    // Currency symbols stand quoted ("$"#,##0.00), escaped or bracketed ([$€-407]).
    for (const QChar symbol : {u'$', u'£', u'€', u'¥'})
        if (code.contains(symbol))
            return Currency;
    return Number;
}

} // namespace NumberFormatKind
