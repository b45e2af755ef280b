// Reads bytes as the program's settings file, as start-up does (window layout, last notebook,
// the paragraph styles), changes one value and saves, and reads the file again: every value
// read before must read the same afterwards. AppError (a colour that is not one) is how the
// program refuses a value; anything else is a finding.

#include "AppError.h"
#include "FuzzSupport.h"
#include "IniFile.h"
#include "ParagraphStyle.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QString path;

[[noreturn]] void finding(const char *what)
{
    std::fprintf(stderr, "settings_file_fuzz: %s\n", what);
    std::abort();
}

// What start-up reads, as text, so that two readings can be compared.
QStringList startUpValues(const IniFile &settings)
{
    QStringList values;
    for (const char *key : {"Top", "Left", "Width", "Height", "State"})
        values << QString::number(
            settings.readInteger(QStringLiteral("Layout"), QLatin1String(key), -7));
    values << settings.readString(QStringLiteral("Files"), QStringLiteral("LastProj"), {});
    values << QString::number(
        settings.readBool(QStringLiteral("Settings"), QStringLiteral("Prop"), false));
    values << QString::number(
        settings.readInteger(QStringLiteral("Settings"), QStringLiteral("Zoom"), 100));
    for (const QString &name : StyleSettings::readList(settings)) {
        const QString section = StyleSettings::sectionName(name);
        values << name
               << settings.readString(section, QStringLiteral("FontName"), QStringLiteral("Arial"))
               << QString::number(settings.readInteger(section, QStringLiteral("FontSize"), 12));
        for (const char *key : {"Fore", "Back"}) {
            try {
                values << StyleSettings::readColor(settings, section, QLatin1String(key), Qt::black)
                              .name();
            } catch (const AppError &) {
                values << QStringLiteral("unreadable");
            }
        }
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static char dictionary[] = "-dict=" MQ_SETTINGS_DICTIONARY;
    fuzz::QtArguments &qt = fuzz::start(argc, argv, dictionary);
    static QCoreApplication app(qt.argc, qt.argv);
    static QTemporaryDir dir; // removed at exit
    path = dir.filePath(QStringLiteral("mindquill.settings"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        finding("cannot write the temporary settings file");
    file.close();

    QStringList before;
    {
        IniFile settings(path);
        before = startUpValues(settings);
        settings.writeInteger(QStringLiteral("Settings"), QStringLiteral("Zoom"), 150);
        try {
            settings.save();
        } catch (const AppError &) {
            finding("saving the settings failed");
        }
    }
    IniFile again(path);
    QStringList after = startUpValues(again);
    if (after.size() < 8 || after[7] != QLatin1String("150"))
        finding("the value written is not read back");
    after[7] = before[7];
    if (after != before)
        finding("saving changed a value that was not written");
    return 0;
}
