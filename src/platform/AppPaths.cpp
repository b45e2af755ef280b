#include "AppPaths.h"

#include "AppError.h"
#include "FileIO.h"
#include "IniFile.h"
#include "InputFile.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace AppPaths {

namespace {

QString withTrailingSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The program's file name with its last extension, if any, replaced by ".settings".
QString settingsFileName()
{
    return QFileInfo(programFile()).completeBaseName() + QStringLiteral(".settings");
}

QString dataHome()
{
    if (const QString overridden = qEnvironmentVariable("MQ_DATA_HOME"); !overridden.isEmpty())
        return QFileInfo(overridden).absoluteFilePath();
    // The XDG rules say to ignore a relative XDG_DATA_HOME.
    if (const QString xdg = qEnvironmentVariable("XDG_DATA_HOME"); QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

// "scheme:..." with a scheme of at least two characters, as addresses start.
bool looksLikeUrl(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(text).hasMatch();
}

} // namespace

QString programFile()
{
    return QCoreApplication::applicationFilePath();
}

QString programFolder()
{
    return withTrailingSlash(QFileInfo(programFile()).absolutePath());
}

QString dataFolder()
{
    return withTrailingSlash(dataHome()) + QStringLiteral("MindquillPrime/");
}

QString settingsFile()
{
    return dataFolder() + settingsFileName();
}

QString defaultSettingsFile()
{
    return shippedFile(settingsFileName());
}

QString installedDataFolder(const QString &programFolder)
{
    return withTrailingSlash(
        QDir::cleanPath(programFolder + QStringLiteral("/../share/mindquill-prime")));
}

QString shippedFile(const QString &relative)
{
    return shippedFile(relative, programFolder());
}

QString shippedFile(const QString &relative, const QString &programFolder)
{
    const QString beside = withTrailingSlash(programFolder) + relative;
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = installedDataFolder(programFolder) + relative;
    return QFileInfo::exists(installed) ? installed : beside;
}

bool ensureDataFolder()
{
    const QString folder = dataFolder();
    QDir().mkdir(folder);
    return QFileInfo(folder).isDir();
}

void copyDefaultSettingsIfMissing()
{
    const QString user = settingsFile();
    const QString shipped = defaultSettingsFile();
    if (QFileInfo::exists(user) || !QFileInfo(shipped).isFile() || !ensureDataFolder())
        return;
    // Read and written as the program reads and writes settings: a shipped file that is no
    // settings file is not copied, and a full disk leaves no cut copy. The copy gets the mode of
    // a new file, writable for its owner even when the shipped file is read-only.
    try {
        FileIO::writeAtomically(user, InputFile::readWhole(shipped, IniFile::kMaxFileBytes));
    } catch (const AppError &) {
    }
}

bool openWithDesktop(const QString &fileOrUrl)
{
    if (fileOrUrl.isEmpty())
        return false;
    const QUrl url = looksLikeUrl(fileOrUrl) && !QFileInfo::exists(fileOrUrl)
        ? QUrl(fileOrUrl, QUrl::StrictMode)
        : QUrl::fromLocalFile(QFileInfo(fileOrUrl).absoluteFilePath());
    // A handler installed with QDesktopServices::setUrlHandler is our code and may throw.
    try {
        return url.isValid() && QDesktopServices::openUrl(url);
    } catch (...) {
        return false;
    }
}

} // namespace AppPaths
