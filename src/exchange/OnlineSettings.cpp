/*
 * Reads the web addresses from the section "Online" of the settings file, opening the file anew on
 * each call, so a value edited while the program runs is used the next time it is asked for.
 */
#include "OnlineSettings.h"

#include "AppPaths.h"
#include "IniFile.h"

namespace OnlineSettings {

namespace {

QString read(const QString &key, const QString &defaultValue)
{
    return IniFile(AppPaths::settingsFile())
        .readString(QStringLiteral("Online"), key, defaultValue);
}

} // namespace

QString homePage()
{
    return read(QStringLiteral("HomePage"), QStringLiteral("https://halvarn.example.com/"));
}

QString updateServer()
{
    return read(QStringLiteral("UpdateServer"), QStringLiteral("https://halvarn.example.com"));
}

} // namespace OnlineSettings
