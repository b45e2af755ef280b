#include "NumberFormat.h"

#include "Coerce.h"
#include "DateTime.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace {

// One piece of a section: a literal, or a code letter run.
struct Piece
{
    bool literal;
    QString text;
};

// Splits a section into literals and code runs; drops colours and conditions, keeps currency
// symbols of "[$€-407]".
QList<Piece> pieces(const QString &section)
{
    QList<Piece> out;
    auto literal = [&](const QString &s) {
        if (!out.isEmpty() && out.last().literal)
            out.last().text += s;
        else
            out.append({true, s});
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            literal(section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1));
            i = end < 0 ? section.size() : end;
        } else if (c == u'\\' && i + 1 < section.size()) {
            literal(QString(section[++i]));
        } else if (c == u'[') {
            const qsizetype end = section.indexOf(u']', i);
            const QString inside = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            if (inside.startsWith(u'$'))
                literal(inside.mid(1).section(u'-', 0, 0));
            else if (inside.size() && QStringLiteral("hHmMsS").contains(inside[0]))
                out.append({false, u'[' + inside + u']'});
            i = end < 0 ? section.size() : end;
        } else if (section.mid(i, 5).compare(u"AM/PM", Qt::CaseInsensitive) == 0) {
            out.append({false, section.mid(i, 5)});
            i += 4;
        } else if (section.mid(i, 3).compare(u"A/P", Qt::CaseInsensitive) == 0) {
            out.append({false, section.mid(i, 3)});
            i += 2;
        } else if (c == u'_' && i + 1 < section.size()) {
            literal(QStringLiteral(" "));
            ++i;
        } else if (c == u'*' && i + 1 < section.size()) {
            ++i; // fill characters are left out
        } else if (QStringLiteral("0#?.,%eE+-").contains(c) || c.isLetter() || c == u'@'
                   || c == u'/' || c == u':') {
            out.append({false, QString(c)});
        } else {
            literal(QString(c));
        }
    }
    return out;
}

bool sectionIsDate(const QString &section)
{
    for (const Piece &p : pieces(section))
        if (!p.literal && p.text.size() && QStringLiteral("yYdDhHsS[").contains(p.text[0]))
            return true;
        else if (!p.literal && (p.text == QLatin1String("m") || p.text == QLatin1String("M")))
            return true;
    return false;
}

QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
}

QString formatDate(double serial, const QString &section)
{
    // Group letters into runs such as "yyyy", "mm", "AM/PM".
    QList<Piece> runs;
    for (const Piece &p : pieces(section)) {
        if (!p.literal && !runs.isEmpty() && !runs.last().literal && p.text.size() == 1
            && runs.last().text.back().toLower() == p.text[0].toLower() && p.text[0].isLetter()
            && !runs.last().text.contains(u'/'))
            runs.last().text += p.text;
        else
            runs.append(p);
    }
    bool twelveHour = false;
    bool fraction = false;
    for (const Piece &p : runs)
        twelveHour |= !p.literal && p.text.contains(u'/') && p.text.size() > 2;
    int decimals = 0;
    for (qsizetype i = 0; i + 1 < runs.size(); ++i)
        if (runs[i].text == QLatin1String(".") && runs[i + 1].text.startsWith(u'0')) {
            decimals = int(runs[i + 1].text.size());
            fraction = true;
        }
    const double scale = std::pow(10.0, decimals) * 86400;
    double rounded = std::round(serial * scale) / scale;
    const DateTime::Date date = DateTime::date(rounded);
    const double dayFraction = rounded - std::floor(rounded);
    const qint64 totalUnits = qint64(std::llround(dayFraction * scale));
    const qint64 perSecond = qint64(std::llround(std::pow(10.0, decimals)));
    const qint64 seconds = totalUnits / perSecond;
    const int hour = int(seconds / 3600), minute = int(seconds / 60 % 60),
              second = int(seconds % 60);
    static const char *months[]
        = {"January", "February", "March",     "April",   "May",      "June",
           "July",    "August",   "September", "October", "November", "December"};
    static const char *days[]
        = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    QString out;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const Piece &p = runs[i];
        if (p.literal) {
            out += p.text;
            continue;
        }
        const QString t = p.text.toLower();
        const QChar k = t[0];
        auto isMinute = [&]() {
            // "m" after an hour or before seconds is minutes.
            for (qsizetype j = i - 1; j >= 0; --j)
                if (!runs[j].literal && (runs[j].text[0].isLetter() || runs[j].text[0] == u'['))
                    return runs[j].text[0].toLower() == u'h' || runs[j].text.startsWith(u"[h")
                        || runs[j].text.startsWith(u"[H");
            for (qsizetype j = i + 1; j < runs.size(); ++j)
                if (!runs[j].literal && runs[j].text[0].isLetter())
                    return runs[j].text[0].toLower() == u's';
            return false;
        };
        if (t.startsWith(u'[')) {
            if (t[1] == u'h')
                out += QString::number(qint64(std::floor(rounded * 24)));
            else if (t[1] == u'm')
                out += QString::number(qint64(std::floor(rounded * 1440)));
            else
                out += QString::number(qint64(std::floor(rounded * 86400)));
        } else if (k == u'y') {
            out += t.size() <= 2 ? two(date.year % 100) : QString::number(date.year);
        } else if (k == u'm' && t.size() <= 2 && isMinute()) {
            out += t.size() == 2 ? two(minute) : QString::number(minute);
        } else if (k == u'm') {
            const QString name = QString::fromLatin1(months[date.month - 1]);
            out += t.size() == 1 ? QString::number(date.month)
                : t.size() == 2  ? two(date.month)
                : t.size() == 3  ? name.left(3)
                : t.size() == 5  ? name.left(1)
                                 : name;
        } else if (k == u'd') {
            const QString name = QString::fromLatin1(days[DateTime::weekday(rounded)]);
            out += t.size() == 1 ? QString::number(date.day)
                : t.size() == 2  ? two(date.day)
                : t.size() == 3  ? name.left(3)
                                 : name;
        } else if (k == u'h') {
            const int h = twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
            out += t.size() >= 2 ? two(h) : QString::number(h);
        } else if (k == u's') {
            out += t.size() >= 2 ? two(second) : QString::number(second);
        } else if (t.size() > 1 && t.contains(u'/')) {
            const bool pm = hour >= 12;
            if (t == QLatin1String("am/pm"))
                out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
            else
                out += pm ? p.text.section(u'/', 1) : p.text.section(u'/', 0, 0);
        } else if (t == QLatin1String(".") && fraction && i + 1 < runs.size()) {
            out += u'.';
            const qint64 part = totalUnits % perSecond;
            out += QStringLiteral("%1").arg(part, decimals, 10, QChar(u'0'));
            ++i;
        } else {
            out += p.text;
        }
    }
    return out;
}

QString group(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

QString formatNumber(double x, const QString &section, bool negativeSection)
{
    const QList<Piece> ps = pieces(section);
    int intZeros = 0, intDigits = 0, fracZeros = 0, fracDigits = 0, expDigits = 0;
    bool point = false, thousands = false, percent = false, exponent = false, expPlus = false;
    int scaleCommas = 0;
    QString prefix, suffix, expSuffix;
    bool seenDigit = false;
    for (qsizetype i = 0; i < ps.size(); ++i) {
        const Piece &p = ps[i];
        const QChar c = p.text.isEmpty() ? QChar() : p.text[0];
        const bool placeholder = !p.literal && (c == u'0' || c == u'#' || c == u'?');
        if (placeholder) {
            if (exponent)
                ++expDigits;
            else if (point) {
                ++fracDigits;
                fracZeros += c != u'#';
            } else {
                ++intDigits;
                intZeros += c != u'#';
            }
            seenDigit = true;
            scaleCommas = 0;
        } else if (!p.literal && c == u'.' && !exponent) {
            point = true;
            seenDigit = true;
        } else if (!p.literal && c == u',' && seenDigit && !point) {
            ++scaleCommas;
            thousands = true;
        } else if (!p.literal && (c == u'E' || c == u'e') && i + 1 < ps.size()
                   && (ps[i + 1].text == QLatin1String("+")
                       || ps[i + 1].text == QLatin1String("-"))) {
            exponent = true;
            expPlus = ps[i + 1].text == QLatin1String("+");
            ++i;
        } else {
            if (!p.literal && c == u'%')
                percent = true;
            QString text = p.literal || c != u',' ? p.text : QString();
            if (!seenDigit)
                prefix += text;
            else
                suffix += text;
        }
    }
    // A section of text alone ("TRUE") shows no digits.
    if (!seenDigit && !exponent)
        return (x < 0 && !negativeSection ? QStringLiteral("-") : QString()) + prefix;
    // A trailing comma after the digits divides by a thousand and is no grouping mark.
    if (scaleCommas > 0) {
        x /= std::pow(1000.0, scaleCommas);
        thousands = section.contains(QRegularExpression(QStringLiteral("[0#?],[0#?]")));
    }
    if (percent)
        x *= 100;
    const bool negative = x < 0 && !negativeSection;
    x = std::abs(x);
    QString body;
    if (exponent) {
        int e = x == 0 ? 0 : int(std::floor(std::log10(x)));
        const int step = intDigits > 1 && intZeros < intDigits ? intDigits : 1;
        e = int(std::floor(double(e) / step)) * step;
        double mantissa = x / std::pow(10.0, e);
        QString m = QString::number(mantissa, 'f', fracDigits);
        if (m.startsWith(QString::number(std::pow(10.0, step), 'f', 0))) {
            e += step;
            m = QString::number(x / std::pow(10.0, e), 'f', fracDigits);
        }
        if (fracDigits > fracZeros && m.contains(u'.')) {
            while (m.endsWith(u'0') && m.size() - m.indexOf(u'.') - 1 > fracZeros)
                m.chop(1);
            if (m.endsWith(u'.'))
                m.chop(1);
        }
        body = m + u'E'
            + (e < 0         ? QStringLiteral("-")
                   : expPlus ? QStringLiteral("+")
                             : QString())
            + QStringLiteral("%1").arg(std::abs(e), std::max(expDigits, 1), 10, QChar(u'0'));
    } else {
        const double rounded
            = std::stod(QString::number(x, 'f', std::min(fracDigits + 2, 17)).toStdString());
        QString fixed = QString::number(rounded, 'f', fracDigits);
        if (fixed.size() > 15 && fixed.count(u'.') <= 1) {
            // Digits beyond the 15th are noise.
            fixed = QString::number(std::stod(QString::number(rounded, 'g', 15).toStdString()), 'f',
                                    fracDigits);
        }
        QString intPart = fixed.section(u'.', 0, 0);
        QString frac = fracDigits ? fixed.section(u'.', 1) : QString();
        while (frac.size() > fracZeros && frac.endsWith(u'0'))
            frac.chop(1);
        if (intPart == QLatin1String("0") && intZeros == 0)
            intPart.clear();
        while (intPart.size() < intZeros)
            intPart.prepend(u'0');
        if (thousands)
            intPart = group(intPart);
        body = intPart;
        if (point && (fracDigits > 0 || section.contains(u'.')))
            body += u'.' + frac;
    }
    const bool allZero = !body.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (negative && !allZero ? QStringLiteral("-") : QString()) + prefix + body + suffix;
}

} // namespace

namespace NumberFormat {

QStringList sections(const QString &code)
{
    QStringList parts(QString {});
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'[')
            ++bracket;
        else if (!quoted && c == u']')
            bracket = std::max(0, bracket - 1);
        else if (!quoted && !bracket && c == u'\\' && i + 1 < code.size()) {
            parts.last() += c;
            parts.last() += code[++i];
            continue;
        }
        if (c == u';' && !quoted && !bracket)
            parts.append(QString());
        else
            parts.last() += c;
    }
    return parts;
}

bool isDateTime(const QString &code)
{
    const QString first = sections(code).first();
    return first.compare(u"General", Qt::CaseInsensitive) != 0 && sectionIsDate(first);
}

QString format(double number, const QString &code)
{
    if (code.isEmpty() || code.compare(u"General", Qt::CaseInsensitive) == 0
        || code.compare(u"@", Qt::CaseInsensitive) == 0)
        return Coerce::numberText(number);
    const QStringList parts = sections(code);
    QString section = parts.first();
    bool negativeSection = false;
    if (number < 0 && parts.size() >= 2 && !parts[1].isEmpty()) {
        section = parts[1];
        negativeSection = true;
    } else if (number == 0 && parts.size() >= 3) {
        section = parts[2];
    }
    if (section.compare(u"General", Qt::CaseInsensitive) == 0)
        return Coerce::numberText(negativeSection ? -number : number);
    if (sectionIsDate(section)) {
        if (number < 0)
            return QString(10, u'#');
        return formatDate(number, section);
    }
    return formatNumber(number, section, negativeSection);
}

QString formatText(const QString &text, const QString &code)
{
    const QStringList parts = sections(code);
    if (parts.size() < 4 && !parts.first().contains(u'@'))
        return text;
    QString out;
    for (const Piece &p : pieces(parts.size() >= 4 ? parts[3] : parts.first()))
        out += !p.literal && p.text == QLatin1String("@") ? text : p.text;
    return out;
}

} // namespace NumberFormat
