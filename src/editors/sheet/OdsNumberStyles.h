#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QXmlStreamReader;

// The data styles of an OpenDocument spreadsheet (number:number-style, percentage-style,
// currency-style, date-style, time-style, boolean-style, text-style) turned into the format
// codes cells carry: "#,##0.00", "0.0%", "[$€] #,##0.00", "hh:mm:ss", "0.00;[Red]-0.00".
class OdsNumberStyles
{
public:
    // True for the elements read() takes.
    static bool isDataStyle(const QXmlStreamReader &xml);
    // Reads the data style the reader stands on, up to its end element.
    void read(QXmlStreamReader &xml);
    // The code of the style of that name; empty (General) when unknown.
    QString code(const QString &name) const;

private:
    struct Style
    {
        QString code; // its own elements
        QString color; // "[Red]" and the like
        QList<std::pair<QString, QString>> maps; // condition, style name
    };
    QString numberCode(const QXmlStreamReader &xml) const;
    QString ownCode(const QString &name) const;

    QHash<QString, Style> m_styles;
};
