/*
 * Turns the number:* data styles of an OpenDocument file into the format codes cells carry. read()
 * walks the children of one style element, appending a fragment of code for each, and stores the
 * code, its colour name and its conditional maps under the style's name. code() builds the
 * sections later by looking up each style a map names, so a mapped style counts only once it has
 * been read; one not yet read gives an empty section that is dropped. The helpers in the anonymous
 * namespace write quoted text, colour names and decimal places.
 */
#include "OdsNumberStyles.h"

#include "NumberFormatKind.h"

#include <QXmlStreamReader>

namespace {

// A missing attribute gives an empty string.
QString attribute(const QXmlStreamReader &xml, const char *qualifiedName)
{
    return xml.attributes().value(QLatin1String(qualifiedName)).toString();
}

// A missing or non-integer attribute gives the fallback; readable values are clamped to 0..30, so
// "45" reads as 30 and "-2" as 0.
int number(const QXmlStreamReader &xml, const char *qualifiedName, int fallback)
{
    bool ok = false;
    const int value = attribute(xml, qualifiedName).toInt(&ok);
    return ok ? std::clamp(value, 0, 30) : fallback;
}

// Text shown as it is: quoted, its own quotes escaped. Runs of the characters format codes show
// as they are ("-", " ", "(", ":") stay unquoted, as spreadsheet programs write them; a slash
// only in dates and times, as it makes fractions of numbers.
QString literal(const QString &text, bool dateTime)
{
    static const QString plain = QStringLiteral(" -+():$!^&'~{}<>=");
    QString out;
    // Each '"' in the text becomes \" between quoted runs: the text say "hi" gives "say "\""hi"\",
    // the empty run after the last quote adding nothing.
    const QStringList runs = text.split(u'"');
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (i > 0)
            out += QStringLiteral("\\\"");
        const QString &run = runs.at(i);
        // An empty run counts as bare, and a run such as ":" or " - " stays unquoted, while " kg"
        // becomes " kg" in quotes.
        const bool bare = std::all_of(run.cbegin(), run.cend(), [&](QChar c) {
            return plain.contains(c) || (dateTime && c == u'/');
        });
        out += bare ? run : u'"' + run + u'"';
    }
    return out;
}

// The colours a format code can name.
QString colorCode(const QString &color)
{
    // Only an exact match of these eight hex values, in either case, has a name; any other colour
    // gives an empty string and is left out of the code.
    static const std::pair<const char *, const char *> names[]
        = {{"#000000", "[Black]"},   {"#ffffff", "[White]"}, {"#ff0000", "[Red]"},
           {"#00ff00", "[Green]"},   {"#0000ff", "[Blue]"},  {"#ffff00", "[Yellow]"},
           {"#ff00ff", "[Magenta]"}, {"#00ffff", "[Cyan]"}};
    for (const auto &[hex, code] : names)
        if (color.compare(QLatin1String(hex), Qt::CaseInsensitive) == 0)
            return QLatin1String(code);
    return {};
}

// Decimals as "0" for the places always shown and "#" for the others.
QString decimals(const QXmlStreamReader &xml)
{
    // places 3 with min-decimal-places 1 gives ".0##"; without a minimum every place shows, giving
    // ".000"; no places give no decimal point at all.
    const int places = number(xml, "number:decimal-places", 0);
    const int shown = std::min(places, number(xml, "number:min-decimal-places", places));
    if (places == 0)
        return {};
    return u'.' + QString(shown, u'0') + QString(places - shown, u'#');
}

} // namespace

bool OdsNumberStyles::isDataStyle(const QXmlStreamReader &xml)
{
    // The check goes by the prefix as written, not the namespace, so it takes number:number-style,
    // number:date-style and the other *-style elements under that prefix.
    return xml.isStartElement() && xml.prefix() == QLatin1String("number")
        && xml.name().endsWith(QLatin1String("-style"));
}

QString OdsNumberStyles::numberCode(const QXmlStreamReader &xml) const
{
    // A number element with no decimal-places attribute stands for the General format.
    if (!xml.attributes().hasAttribute(QLatin1String("number:decimal-places")))
        return QStringLiteral("General");
    // min-integer-digits 1 gives "0" and 0 gives "#"; with grouping the digits are padded with '#'
    // to four and a comma goes before the last three: "0" becomes "#,##0", while "00000" becomes
    // "00,000".
    const int minInteger = number(xml, "number:min-integer-digits", 1);
    QString integer = minInteger > 0 ? QString(minInteger, u'0') : QStringLiteral("#");
    if (attribute(xml, "number:grouping") == QLatin1String("true")) {
        integer = QString(std::max<qsizetype>(0, 4 - integer.size()), u'#') + integer;
        integer.insert(integer.size() - 3, u',');
    }
    return integer + decimals(xml);
}

void OdsNumberStyles::read(QXmlStreamReader &xml)
{
    const QString kind = xml.name().toString();
    const QString name = attribute(xml, "style:name");
    // Hours past a day go on counting ([h]) unless the style wraps them.
    const bool elapsed = attribute(xml, "number:truncate-on-overflow") == QLatin1String("false");
    // The element's local name tells which family the style belongs to: percentages keep '%' bare,
    // dates and times keep '/' bare.
    const bool percent = kind == QLatin1String("percentage-style");
    const bool dateTime
        = kind == QLatin1String("date-style") || kind == QLatin1String("time-style");
    Style style;
    while (xml.readNextStartElement()) {
        const QString element = xml.name().toString();
        const bool longForm = attribute(xml, "number:style") == QLatin1String("long");
        const bool textual = attribute(xml, "number:textual") == QLatin1String("true");
        if (element == QLatin1String("text")) {
            // The percent sign of a percentage style scales the number, so it stays unquoted.
            const QStringList parts = xml.readElementText().split(u'%');
            for (qsizetype i = 0; i < parts.size(); ++i)
                style.code += (i > 0 ? (percent ? QStringLiteral("%") : QStringLiteral("\"%\""))
                                     : QString())
                    + literal(parts.at(i), dateTime);
            continue;
        }
        if (element == QLatin1String("currency-symbol")) {
            const QString symbol = xml.readElementText();
            // An empty symbol falls back to NumberFormatKind::currencySymbol(); a symbol "€" gives
            // "[$€]".
            style.code += QStringLiteral("[$%1]").arg(
                symbol.isEmpty() ? NumberFormatKind::currencySymbol() : symbol);
            // readElementText has already consumed the end element, so skipCurrentElement below
            // would skip the rest of the style; hence the continue here and after text.
            continue;
        }
        if (element == QLatin1String("number")) {
            style.code += numberCode(xml);
        } else if (element == QLatin1String("scientific-number")) {
            // min-integer-digits 1 with exponent-interval 3 gives "##0", followed by the decimals,
            // "E+" (or "E-" when a forced sign is off) and at least one exponent digit, two by
            // default: "##0.00E+00".
            const int minInteger = std::max(1, number(xml, "number:min-integer-digits", 1));
            const int interval = number(xml, "number:exponent-interval", 1);
            style.code += QString(std::max(0, interval - minInteger), u'#')
                + QString(minInteger, u'0') + decimals(xml)
                + (attribute(xml, "number:forced-exponent-sign") == QLatin1String("false")
                       ? QStringLiteral("E-")
                       : QStringLiteral("E+"))
                + QString(std::max(1, number(xml, "number:min-exponent-digits", 2)), u'0');
        } else if (element == QLatin1String("fraction")) {
            const int denominator = number(xml, "number:denominator-value", 0);
            if (xml.attributes().hasAttribute(QLatin1String("number:min-integer-digits")))
                style.code += QStringLiteral("# ");
            style.code += QString(std::max(1, number(xml, "number:min-numerator-digits", 1)), u'?')
                + u'/'
                + (denominator > 0
                       ? QString::number(denominator)
                       : QString(std::max(1, number(xml, "number:min-denominator-digits", 1)),
                                 u'?'));
        } else if (element == QLatin1String("day")) {
            style.code += longForm ? QStringLiteral("dd") : QStringLiteral("d");
        } else if (element == QLatin1String("day-of-week")) {
            style.code += longForm ? QStringLiteral("dddd") : QStringLiteral("ddd");
        } else if (element == QLatin1String("month")) {
            style.code += textual ? (longForm ? QStringLiteral("mmmm") : QStringLiteral("mmm"))
                                  : (longForm ? QStringLiteral("mm") : QStringLiteral("m"));
        } else if (element == QLatin1String("year")) {
            style.code += longForm ? QStringLiteral("yyyy") : QStringLiteral("yy");
        } else if (element == QLatin1String("hours")) {
            const QString hours = longForm ? QStringLiteral("hh") : QStringLiteral("h");
            // With elapsed set, hours come out as "[h]" or "[hh]".
            style.code += elapsed ? u'[' + hours + u']' : hours;
        } else if (element == QLatin1String("minutes")) {
            // Minutes use the same letters as months; what stands around them tells them apart in
            // the code.
            style.code += longForm ? QStringLiteral("mm") : QStringLiteral("m");
        } else if (element == QLatin1String("seconds")) {
            const int places = number(xml, "number:decimal-places", 0);
            // Seconds with two decimal places give "ss.00".
            style.code += (longForm ? QStringLiteral("ss") : QStringLiteral("s"))
                + (places > 0 ? u'.' + QString(places, u'0') : QString());
        } else if (element == QLatin1String("am-pm")) {
            style.code += QStringLiteral("AM/PM");
        } else if (element == QLatin1String("boolean")) {
            // Three sections so positive and negative values show TRUE and zero shows FALSE.
            style.code += QStringLiteral("\"TRUE\";\"TRUE\";\"FALSE\"");
        } else if (element == QLatin1String("text-content")) {
            style.code += u'@';
        } else if (element == QLatin1String("text-properties")) {
            // Colours without a name in colorCode leave this empty.
            style.color = colorCode(attribute(xml, "fo:color"));
        } else if (element == QLatin1String("map")) {
            // Spaces are removed so "value() >= 0" compares equal to the conditions code() looks
            // for.
            style.maps.append({attribute(xml, "style:condition").remove(u' '),
                               attribute(xml, "style:apply-style-name")});
        }
        // The reader still stands on the child's start element; skipping to its end lets
        // readNextStartElement move on to the next sibling.
        xml.skipCurrentElement();
    }
    // A style read again under the same name replaces the earlier one.
    m_styles.insert(name, style);
}

QString OdsNumberStyles::ownCode(const QString &name) const
{
    // An unknown name gives a default Style, so its code is empty; a known one gives its colour
    // before its code, e.g. "[Red]-0.00".
    const Style style = m_styles.value(name);
    return style.color + style.code;
}

QString OdsNumberStyles::code(const QString &name) const
{
    const auto it = m_styles.constFind(name);
    if (it == m_styles.cend())
        return {};
    // Styles applied by a condition on the value are the code's sections: positive, negative,
    // zero, and the style itself for what is left (the negative numbers, zero or text).
    QString positive, negative, zero;
    // Only these four conditions are understood; others are ignored, and of two maps of one kind
    // the later wins.
    for (const auto &[condition, applied] : it->maps) {
        if (condition == QLatin1String("value()>=0") || condition == QLatin1String("value()>0"))
            positive = ownCode(applied);
        else if (condition == QLatin1String("value()<0"))
            negative = ownCode(applied);
        else if (condition == QLatin1String("value()=0"))
            zero = ownCode(applied);
    }
    QStringList sections;
    // Empty sections are dropped, so a style with only a value()>=0 map to "0.00" and its own
    // "[Red]-0.00" gives "0.00;[Red]-0.00".
    for (const QString &section : {positive, negative, zero})
        if (!section.isEmpty())
            sections << section;
    sections << ownCode(name);
    const QString code = sections.join(u';');
    // A plain General code is returned empty, as cells without a number format carry.
    return code == QLatin1String("General") ? QString() : code;
}
