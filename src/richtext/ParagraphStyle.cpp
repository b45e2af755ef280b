#include "ParagraphStyle.h"

#include "AppError.h"
#include "IniFile.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kStyles = QStringLiteral("Styles");
const QString kCount = QStringLiteral("Count");
// A list longer than this is a damaged file; reading stops there instead of filling the window
// with empty rows.
constexpr int kMaxStyles = 10000;

qsizetype indexOfName(const QStringList &names, const QString &name)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void writeList(IniFile &settings, const QStringList &names)
{
    settings.writeNumberedList(kStyles, names);
}

} // namespace

QString StyleSettings::sectionName(const QString &name)
{
    return QStringLiteral("Style_") + name;
}

QStringList StyleSettings::readList(const IniFile &settings)
{
    const int count = std::min(settings.readInteger(kStyles, kCount, 0), kMaxStyles);
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(settings.readString(kStyles, QString::number(i), QString()));
    return names;
}

QString StyleSettings::nameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("A style needs a name.");
    if (name.trimmed() != name)
        return QStringLiteral("A style name may not start or end with blanks.");
    static const QRegularExpression forbidden(QStringLiteral("[\\]=\\r\\n\\x{0}]"));
    if (name.contains(forbidden))
        return QStringLiteral("The style name \"%1\" cannot be used: a style name may not hold "
                              "\"]\", \"=\" or a line break.")
            .arg(name);
    return QString();
}

void StyleSettings::add(IniFile &settings, const QString &name, const ParagraphStyle &style)
{
    if (const QString problem = nameProblem(name); !problem.isEmpty())
        throw AppError(problem);
    QStringList names = readList(settings);
    if (indexOfName(names, name) < 0)
        names.append(name);
    writeList(settings, names);
    // Erased first, so that a replaced style's keys come in the usual order.
    const QString section = sectionName(name);
    settings.eraseSection(section);
    settings.writeString(section, QStringLiteral("FontName"), style.fontName);
    settings.writeInteger(section, QStringLiteral("FontSize"), style.fontSize);
    settings.writeString(section, QStringLiteral("Fore"), colorText(style.fore));
    settings.writeString(section, QStringLiteral("Back"), colorText(style.back));
    settings.writeInteger(section, QStringLiteral("Align"), style.align);
    settings.writeBool(section, QStringLiteral("Bold"), style.bold);
    settings.writeBool(section, QStringLiteral("Italic"), style.italic);
    settings.writeBool(section, QStringLiteral("Underline"), style.underline);
    settings.writeBool(section, QStringLiteral("Bullets"), style.bullets);
    settings.writeInteger(section, QStringLiteral("FirstIndent"), style.firstIndent);
    settings.writeInteger(section, QStringLiteral("LeftIndent"), style.leftIndent);
}

bool StyleSettings::remove(IniFile &settings, const QString &name)
{
    QStringList names = readList(settings);
    const qsizetype index = indexOfName(names, name);
    if (index < 0)
        return false;
    names.removeAt(index);
    settings.eraseSection(sectionName(name));
    writeList(settings, names);
    return true;
}

QString StyleSettings::colorText(const QColor &color)
{
    const QColor rgb = color.toRgb();
    const uint value = uint(rgb.red()) | uint(rgb.green()) << 8 | uint(rgb.blue()) << 16;
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

QColor StyleSettings::readColor(const IniFile &settings, const QString &section, const QString &key,
                                const QColor &defaultColor)
{
    if (!settings.valueExists(section, key))
        return defaultColor;
    const QString text = settings.readString(section, key, QString());
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{1,8}$"));
    if (!hex.match(text).hasMatch())
        throw AppError(QStringLiteral("\"%1\" is not a valid colour value (key \"%2\" of the "
                                      "settings section \"%3\").")
                           .arg(text, key, section));
    const uint value = text.toUInt(nullptr, 16);
    return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}
