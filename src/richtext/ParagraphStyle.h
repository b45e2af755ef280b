#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class IniFile;

// A named set of character and paragraph formats, as the settings file keeps it. The values
// are the defaults a missing key reads as.
struct ParagraphStyle
{
    enum Align {
        AlignNone = -1,
        AlignLeft = 0,
        AlignCentered = 1,
        AlignRight = 2,
        AlignJustify = 3
    };

    QString fontName = QStringLiteral("Arial");
    int fontSize = 12;
    QColor fore = Qt::black;
    QColor back = Qt::white;
    int align = AlignLeft;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool bullets = false;
    int firstIndent = 0; // following lines relative to the first line, points
    int leftIndent = 0; // the first line, points
};

// The styles in the settings file: the section "Styles" lists the names ("Count", then "1" to
// "Count"), and each style has a section "Style_" + name.
class StyleSettings
{
public:
    static QString sectionName(const QString &name);

    // The names in list order; a missing numbered key gives an empty name.
    static QStringList readList(const IniFile &settings);
    // Adds a style at the end of the list, or replaces the style of that name (case ignored)
    // in its place. Throws AppError for a name the file could not keep (see nameProblem).
    static void add(IniFile &settings, const QString &name, const ParagraphStyle &style);
    // Removes the first style of that name (case ignored) and its section; false when the list
    // holds no such name.
    static bool remove(IniFile &settings, const QString &name);

    // Why a name cannot be a style's name, or an empty string when it can. The name becomes a
    // section name and a value of the file: it must not be empty, start or end with blanks, or
    // hold "]", "=" or a line break.
    static QString nameProblem(const QString &name);

    // A colour as the file keeps it: the Windows colour value 0x00BBGGRR as 8 upper-case
    // hexadecimal digits (red is 000000FF).
    static QString colorText(const QColor &color);
    // The colour of a key, or defaultColor when the key is missing. Throws AppError when the
    // value is not 1 to 8 hexadecimal digits (an empty value included).
    static QColor readColor(const IniFile &settings, const QString &section, const QString &key,
                            const QColor &defaultColor);
};
