#include "OdsDataStyles.h"

#include "NumberFormat.h"

#include <QLocale>
#include <QXmlStreamWriter>

const char *const OdsDataStyles::Namespace = "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0";

namespace {

const char *const styleNs = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
const char *const foNs = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#' || c == u'?';
}

// The colours a format code names in brackets.
QString colorOf(const QString &name)
{
    static const std::pair<const char *, const char *> colors[] = {
        {"black", "#000000"}, {"white", "#ffffff"},  {"red", "#ff0000"},     {"green", "#00ff00"},
        {"blue", "#0000ff"},  {"yellow", "#ffff00"}, {"magenta", "#ff00ff"}, {"cyan", "#00ffff"}};
    for (const auto &[word, hex] : colors)
        if (name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return QLatin1String(hex);
    return {};
}

// The ISO 4217 code other programs want beside a currency value; empty when the symbol names
// none we know.
QString isoCurrency(const QString &symbol)
{
    const QLocale locale;
    if (symbol == locale.currencySymbol())
        return locale.currencySymbol(QLocale::CurrencyIsoCode);
    static const std::pair<const char16_t *, const char *> known[]
        = {{u"$", "USD"}, {u"€", "EUR"},   {u"£", "GBP"},  {u"¥", "JPY"},
           {u"₹", "INR"}, {u"₽", "RUB"}, {u"zł", "PLN"}, {u"Fr.", "CHF"}};
    for (const auto &[sign, iso] : known)
        if (symbol == QStringView(sign))
            return QLatin1String(iso);
    if (symbol.size() == 3 && symbol == symbol.toUpper() && symbol.front().isLetter())
        return symbol;
    return {};
}

using Attributes = QList<std::pair<QString, QString>>;

Attributes digitAttributes(const QString &integer, const QString &fraction)
{
    return {{QStringLiteral("decimal-places"), QString::number(fraction.size())},
            {QStringLiteral("min-decimal-places"),
             QString::number(fraction.size() - fraction.count(u'#'))},
            {QStringLiteral("min-integer-digits"),
             QString::number(integer.size() - integer.count(u'#'))}};
}

// Splits a run of placeholders such as "#,##0.00" into its integer and fraction digits and
// whether it groups thousands.
struct Digits
{
    QString integer, fraction;
    bool grouping = false;
};

Digits digitsOf(const QString &run)
{
    Digits d;
    const qsizetype point = run.indexOf(u'.');
    const QString integer = point < 0 ? run : run.left(point);
    for (QChar c : integer)
        if (isPlaceholder(c))
            d.integer += c;
    // A comma between digits groups them; trailing commas scale, which we cannot write.
    const qsizetype comma = integer.indexOf(u',');
    d.grouping = comma > 0 && comma + 1 < integer.size() && isPlaceholder(integer[comma + 1]);
    if (point >= 0)
        for (QChar c : run.mid(point + 1))
            if (isPlaceholder(c))
                d.fraction += c;
    return d;
}

// The parser of one section of a code: literal text gathers until an element needs writing.
class SectionParser
{
public:
    SectionParser(const QString &section, bool dateTime) : m_s(section), m_dateTime(dateTime) { }
    OdsDataStyles::Section run();

private:
    bool literalAt(qsizetype &i);
    void element(const QString &name, const Attributes &attributes = {}, const QString &text = {});
    void flush();
    qsizetype number(qsizetype i);
    qsizetype dateField(qsizetype i);
    bool isMinute(qsizetype start, qsizetype end) const;

    const QString &m_s;
    const bool m_dateTime;
    OdsDataStyles::Section m_section;
    QString m_literal;
    bool m_percent = false, m_currency = false, m_text = false, m_date = false;
};

void SectionParser::flush()
{
    if (!m_literal.isEmpty())
        m_section.elements.append({QStringLiteral("text"), {}, m_literal});
    m_literal.clear();
}

void SectionParser::element(const QString &name, const Attributes &attributes, const QString &text)
{
    flush();
    m_section.elements.append({name, attributes, text});
}

// Quoted and escaped text, spacing and fill marks, and bracketed colours, currency symbols and
// elapsed-time fields; false when the character at i is none of those.
bool SectionParser::literalAt(qsizetype &i)
{
    const QChar c = m_s[i];
    if (c == u'"') {
        const qsizetype end = m_s.indexOf(u'"', i + 1);
        m_literal += m_s.mid(i + 1, (end < 0 ? m_s.size() : end) - i - 1);
        i = end < 0 ? m_s.size() : end;
    } else if (c == u'\\' && i + 1 < m_s.size()) {
        m_literal += m_s[++i];
    } else if (c == u'_' && i + 1 < m_s.size()) {
        m_literal += u' ';
        ++i;
    } else if (c == u'*' && i + 1 < m_s.size()) {
        ++i; // fill characters are left out, as the grid does
    } else if (c == u'[') {
        const qsizetype end = m_s.indexOf(u']', i);
        const QString inside = m_s.mid(i + 1, (end < 0 ? m_s.size() : end) - i - 1);
        if (inside.startsWith(u'$')) {
            // "[$€-407]": the symbol and the locale it comes from; "[$-409]" names no symbol.
            const QString symbol = inside.mid(1).section(u'-', 0, 0);
            if (m_dateTime) {
                m_literal += symbol;
            } else if (!symbol.isEmpty()) {
                element(QStringLiteral("currency-symbol"), {}, symbol);
                m_currency = true;
            }
        } else if (!inside.isEmpty() && QStringLiteral("hHmMsS").contains(inside[0])) {
            return false; // an elapsed-time field
        } else if (const QString color = colorOf(inside); !color.isEmpty()) {
            m_section.color = color;
        }
        i = end < 0 ? m_s.size() : end;
    } else {
        return false;
    }
    return true;
}

// The number at i: fixed, scientific or a fraction; gives the position after it.
qsizetype SectionParser::number(qsizetype i)
{
    qsizetype j = i;
    while (j < m_s.size() && (isPlaceholder(m_s[j]) || m_s[j] == u',' || m_s[j] == u'.'))
        ++j;
    const Digits digits = digitsOf(m_s.mid(i, j - i));
    // Scientific: "0.00E+00".
    if (j + 1 < m_s.size() && (m_s[j] == u'E' || m_s[j] == u'e')
        && (m_s[j + 1] == u'+' || m_s[j + 1] == u'-')) {
        const bool forcedSign = m_s[j + 1] == u'+';
        qsizetype k = j + 2;
        while (k < m_s.size() && isPlaceholder(m_s[k]))
            ++k;
        Attributes a = digitAttributes(digits.integer, digits.fraction);
        const int zeros = int(digits.integer.size() - digits.integer.count(u'#'));
        a[2].second = QString::number(std::max(1, zeros));
        const bool engineering = digits.integer.size() > 1 && zeros < digits.integer.size();
        a.append({QStringLiteral("min-exponent-digits"), QString::number(k - j - 2)});
        a.append({QStringLiteral("exponent-interval"),
                  QString::number(engineering ? digits.integer.size() : 1)});
        a.append({QStringLiteral("forced-exponent-sign"),
                  forcedSign ? QStringLiteral("true") : QStringLiteral("false")});
        element(QStringLiteral("scientific-number"), a);
        return k;
    }
    // A fraction: "?/?", "# ?/16", "0 ??/??".
    qsizetype slash = j;
    const bool mixed = j + 1 < m_s.size() && m_s[j] == u' ' && digits.fraction.isEmpty();
    if (mixed) {
        slash = j + 1;
        while (slash < m_s.size() && isPlaceholder(m_s[slash]))
            ++slash;
    }
    if (slash < m_s.size() && m_s[slash] == u'/' && digits.fraction.isEmpty()) {
        const qsizetype numeratorStart = mixed ? j + 1 : i;
        const qsizetype numerator = slash - numeratorStart;
        qsizetype end = slash + 1;
        while (end < m_s.size() && (isPlaceholder(m_s[end]) || m_s[end].isDigit()))
            ++end;
        if (numerator > 0 && end > slash + 1) {
            const QString denominator = m_s.mid(slash + 1, end - slash - 1);
            Attributes a;
            if (mixed)
                a.append({QStringLiteral("min-integer-digits"),
                          QString::number(digits.integer.size() - digits.integer.count(u'#'))});
            a.append({QStringLiteral("min-numerator-digits"), QString::number(numerator)});
            if (denominator.front().isDigit() && denominator.front() != u'0')
                a.append({QStringLiteral("denominator-value"), denominator});
            else
                a.append({QStringLiteral("min-denominator-digits"),
                          QString::number(denominator.size())});
            element(QStringLiteral("fraction"), a);
            return end;
        }
    }
    Attributes a = digitAttributes(digits.integer, digits.fraction);
    if (digits.grouping)
        a.append({QStringLiteral("grouping"), QStringLiteral("true")});
    element(QStringLiteral("number"), a);
    return j;
}

// "m" is minutes after hours or before seconds, and the month otherwise; the run of m's lies
// from start to end.
bool SectionParser::isMinute(qsizetype start, qsizetype end) const
{
    static const QString fields = QStringLiteral("ydhsm");
    for (qsizetype j = start - 1; j >= 0; --j)
        if (fields.contains(m_s[j].toLower()))
            return m_s[j].toLower() == u'h';
    for (qsizetype j = end; j < m_s.size(); ++j)
        if (fields.contains(m_s[j].toLower()))
            return m_s[j].toLower() == u's';
    return false;
}

// The date or time field at i; gives the position after it.
qsizetype SectionParser::dateField(qsizetype i)
{
    bool elapsed = false;
    qsizetype j = i;
    if (m_s[i] == u'[') {
        elapsed = true;
        ++j;
    }
    const QChar field = m_s[j].toLower();
    qsizetype end = j;
    while (end < m_s.size() && m_s[end].toLower() == field)
        ++end;
    const qsizetype count = end - j;
    if (elapsed) {
        m_section.elapsed = true;
        if (end < m_s.size() && m_s[end] == u']')
            ++end;
    }
    const Attributes longForm = {{QStringLiteral("style"), QStringLiteral("long")}};
    const Attributes longIf = count >= 2 ? longForm : Attributes();
    if (field == u'y') {
        m_date = true;
        element(QStringLiteral("year"), count > 2 ? longForm : Attributes());
    } else if (field == u'd') {
        m_date = true;
        element(count > 2 ? QStringLiteral("day-of-week") : QStringLiteral("day"),
                count == 2 || count > 3 ? longForm : Attributes());
    } else if (field == u'h') {
        element(QStringLiteral("hours"), longIf);
    } else if (field == u'm' && (elapsed || (count <= 2 && isMinute(j, end)))) {
        element(QStringLiteral("minutes"), longIf);
    } else if (field == u'm') {
        m_date = true;
        Attributes a = count == 2 || count == 4 ? longForm : Attributes();
        if (count > 2)
            a.append({QStringLiteral("textual"), QStringLiteral("true")});
        element(QStringLiteral("month"), a);
    } else if (field == u's') {
        Attributes a = longIf;
        // Fractions of a second: "ss.00".
        if (end + 1 < m_s.size() && m_s[end] == u'.' && m_s[end + 1] == u'0') {
            qsizetype k = end + 1;
            while (k < m_s.size() && m_s[k] == u'0')
                ++k;
            a.append({QStringLiteral("decimal-places"), QString::number(k - end - 1)});
            end = k;
        }
        element(QStringLiteral("seconds"), a);
    }
    return end;
}

OdsDataStyles::Section SectionParser::run()
{
    const bool dateTime = m_dateTime;
    for (qsizetype i = 0; i < m_s.size(); ++i) {
        if (literalAt(i))
            continue;
        const QChar c = m_s[i];
        if (m_s.mid(i, 7).compare(u"General", Qt::CaseInsensitive) == 0) {
            element(QStringLiteral("number"),
                    {{QStringLiteral("min-integer-digits"), QStringLiteral("1")}});
            i += 6;
        } else if (c == u'@') {
            element(QStringLiteral("text-content"));
            m_text = true;
        } else if (dateTime
                   && (m_s.mid(i, 5).compare(u"AM/PM", Qt::CaseInsensitive) == 0
                       || m_s.mid(i, 3).compare(u"A/P", Qt::CaseInsensitive) == 0)) {
            element(QStringLiteral("am-pm"));
            i += m_s[i + 1] == u'/' ? 2 : 4;
        } else if (dateTime && (QStringLiteral("yYmMdDhHsS[").contains(c))) {
            i = dateField(i) - 1;
        } else if (!dateTime
                   && (isPlaceholder(c)
                       || (c == u'.' && i + 1 < m_s.size() && isPlaceholder(m_s[i + 1])))) {
            i = number(i) - 1;
        } else {
            m_percent |= !dateTime && c == u'%';
            m_literal += c;
        }
    }
    flush();
    m_section.family = m_text ? QStringLiteral("text-style")
        : dateTime   ? (m_date ? QStringLiteral("date-style") : QStringLiteral("time-style"))
        : m_currency ? QStringLiteral("currency-style")
        : m_percent  ? QStringLiteral("percentage-style")
                     : QStringLiteral("number-style");
    return m_section;
}

// Three sections of nothing but TRUE, TRUE and FALSE: how booleans are shown.
bool isBooleanCode(const QStringList &sections)
{
    static const char *const words[] = {"\"TRUE\"", "\"TRUE\"", "\"FALSE\""};
    if (sections.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i)
        if (sections.at(i).compare(QLatin1String(words[i]), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

OdsDataStyles::ValueType valueTypeOf(const QString &family)
{
    using T = OdsDataStyles::ValueType;
    static const std::pair<const char *, T> types[] = {{"percentage-style", T::Percentage},
                                                       {"currency-style", T::Currency},
                                                       {"date-style", T::Date},
                                                       {"time-style", T::Time},
                                                       {"boolean-style", T::Boolean}};
    for (const auto &[name, type] : types)
        if (family == QLatin1String(name))
            return type;
    return T::Float;
}

} // namespace

QList<OdsDataStyles::Section> OdsDataStyles::parse(const QString &code)
{
    const QStringList parts = NumberFormat::sections(code);
    if (isBooleanCode(parts))
        return {
            {QStringLiteral("boolean-style"), {}, false, {{QStringLiteral("boolean"), {}, {}}}}};
    QList<Section> sections;
    for (const QString &part : parts)
        sections.append(SectionParser(part, NumberFormat::isDateTime(part)).run());
    return sections;
}

const OdsDataStyles::Entry *OdsDataStyles::add(const QString &code)
{
    if (code.isEmpty() || code.compare(u"General", Qt::CaseInsensitive) == 0)
        return nullptr;
    if (const Entry *entry = find(code))
        return entry;
    Style style;
    style.sections = parse(code);
    style.entry.name = QStringLiteral("N%1").arg(m_styles.size() + 1);
    style.entry.code = code;
    const Section &first = style.sections.first();
    style.entry.type = valueTypeOf(first.family);
    if (style.entry.type == ValueType::Currency)
        for (const Element &e : first.elements)
            if (e.name == QLatin1String("currency-symbol"))
                style.entry.currency = isoCurrency(e.text);
    m_index.insert(code, m_styles.size());
    m_styles.append(style);
    return &m_styles.last().entry;
}

const OdsDataStyles::Entry *OdsDataStyles::find(const QString &code) const
{
    const auto it = m_index.constFind(code);
    return it == m_index.cend() ? nullptr : &m_styles.at(*it).entry;
}

void OdsDataStyles::writeSection(QXmlStreamWriter &xml, const Section &section, const QString &name,
                                 bool volatileStyle, const QList<std::pair<QString, QString>> &maps)
{
    const QLatin1String ns(Namespace);
    xml.writeStartElement(ns, section.family);
    xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("name"), name);
    if (volatileStyle)
        xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("volatile"),
                           QStringLiteral("true"));
    if (section.elapsed)
        xml.writeAttribute(ns, QStringLiteral("truncate-on-overflow"), QStringLiteral("false"));
    if (!section.color.isEmpty()) {
        xml.writeEmptyElement(QLatin1String(styleNs), QStringLiteral("text-properties"));
        xml.writeAttribute(QLatin1String(foNs), QStringLiteral("color"), section.color);
    }
    for (const Element &e : section.elements) {
        xml.writeStartElement(ns, e.name);
        for (const auto &[attribute, value] : e.attributes)
            xml.writeAttribute(ns, attribute, value);
        if (!e.text.isEmpty())
            xml.writeCharacters(e.text);
        xml.writeEndElement();
    }
    for (const auto &[condition, applied] : maps) {
        xml.writeEmptyElement(QLatin1String(styleNs), QStringLiteral("map"));
        xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("condition"), condition);
        xml.writeAttribute(QLatin1String(styleNs), QStringLiteral("apply-style-name"), applied);
    }
    xml.writeEndElement();
}

void OdsDataStyles::write(QXmlStreamWriter &xml) const
{
    // The last section is the style itself; the others are applied by a condition on the value:
    // two sections are positive-or-zero and negative, three positive, negative and zero, and a
    // fourth section shows text.
    for (const Style &style : m_styles) {
        const qsizetype n = std::min<qsizetype>(style.sections.size(), 4);
        static const char *const twoSections[] = {"value()>=0"};
        static const char *const moreSections[] = {"value()>0", "value()<0", "value()=0"};
        QList<std::pair<QString, QString>> maps;
        for (qsizetype i = 0; i + 1 < n; ++i) {
            const QString name = style.entry.name + u'P' + QString::number(i);
            writeSection(xml, style.sections.at(i), name, true, {});
            maps.append({QLatin1String(n == 2 ? twoSections[i] : moreSections[i]), name});
        }
        writeSection(xml, style.sections.at(n - 1), style.entry.name, false, maps);
    }
}
