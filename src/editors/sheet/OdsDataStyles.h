#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QXmlStreamWriter;

// The data styles an OpenDocument export gives the number formats of its cells: each distinct
// format code ("#,##0.00", "0.0%", "[$€-407] #,##0.00", "[h]:mm", "0.00;[Red]-0.00") becomes one
// number:*-style, with a style of its own for each further section, applied by a condition on
// the value as other spreadsheet programs write them.
class OdsDataStyles
{
public:
    // The office:value-type of the cells a style shows.
    enum class ValueType { Float, Percentage, Currency, Date, Time, Boolean };

    struct Entry
    {
        QString name; // "N1"
        QString code; // the format code it shows
        ValueType type = ValueType::Float;
        QString currency; // ISO 4217 code of a currency style, when known
    };

    // Adds the style of a code once; null for General, which needs none. The entry moves when
    // more are added: find it again once every code is in.
    const Entry *add(const QString &code);
    // The style of a code added before, or null.
    const Entry *find(const QString &code) const;
    // Writes every style added, in the order they were added.
    void write(QXmlStreamWriter &xml) const;

    static const char *const Namespace;

    // A parsed section of a code, as the elements of one data style.
    struct Element
    {
        QString name; // in the data style namespace: "number", "text", "hours"…
        QList<std::pair<QString, QString>> attributes;
        QString text;
    };
    struct Section
    {
        QString family; // "number-style", "date-style"…
        QString color; // "#ff0000"
        bool elapsed = false; // hours go on past a day
        QList<Element> elements;
    };

private:
    struct Style
    {
        Entry entry;
        QList<Section> sections; // as the code has them
    };

    static QList<Section> parse(const QString &code);
    static void writeSection(QXmlStreamWriter &xml, const Section &section, const QString &name,
                             bool volatileStyle, const QList<std::pair<QString, QString>> &maps);

    QHash<QString, qsizetype> m_index; // code -> position in m_styles
    QList<Style> m_styles;
};
