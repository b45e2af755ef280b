/*
 * Checks where the program keeps its user data and settings, how it finds files shipped with it,
 * and how it hands paths or addresses to the desktop. Each test sets environment variables through
 * ScopedEnvironment objects, which restore them at the end of their scope, so the expected paths
 * depend only on the values a case sets. The data folder decides where the user settings file
 * lives, while the default settings file sits beside the test program. Shipped-file lookup is
 * tested against a temporary tree laid out like an installation, and desktop opening is checked
 * through a UrlRecorder that captures the URLs handed over.
 */
#include "AppPaths.h"
#include "ScopedEnvironment.h"
#include "UrlRecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Both the user and the default settings file are named after this file name plus ".settings".
QString programFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// On a failed open the test records a failure but still returns what readAll gives, so a later
// comparison fails with a visible difference.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// ASSERT_TRUE in a void helper returns only from this helper, not from the calling test, so the
// caller goes on with the file unwritten.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// MQ_DATA_HOME wins when it is set and not empty; otherwise an absolute XDG_DATA_HOME is used;
// otherwise HOME plus ".local/share". Every result ends in the program's own folder and a single
// slash, even when the variable already had a trailing slash.
TEST(AppPaths, DataFolderIsTheOverrideOrTheXdgDataHome)
{
    QTemporaryDir temp;
    const QString root = temp.path();
    const struct
    {
        const char *name;
        // The cases tell an unset variable (std::nullopt) apart from an empty one (QString());
        // "empty override" and "no XDG" depend on that difference.
        std::optional<QString> mqDataHome;
        std::optional<QString> xdgDataHome;
        QString expected;
    } cases[] = {
        {"override", root + "/mq", root + "/xdg", root + "/mq/MindquillPrime/"},
        {"override with slash", root + "/mq/", std::nullopt, root + "/mq/MindquillPrime/"},
        {"XDG", std::nullopt, root + "/xdg", root + "/xdg/MindquillPrime/"},
        {"empty override", QString(), root + "/xdg/", root + "/xdg/MindquillPrime/"},
        {"no XDG", std::nullopt, std::nullopt, root + "/home/.local/share/MindquillPrime/"},
        {"relative XDG", std::nullopt, "relative/data",
         root + "/home/.local/share/MindquillPrime/"},
    };
    // HOME is fixed for every case so that the "no XDG" and "relative XDG" fallbacks land inside
    // the temporary folder, not the real home.
    const ScopedEnvironment home("HOME", root + "/home");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are set anew in each iteration and restored when the loop body ends, so
        // one case cannot leak into the next.
        const ScopedEnvironment mq("MQ_DATA_HOME", c.mqDataHome);
        const ScopedEnvironment xdg("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(AppPaths::dataFolder(), c.expected);
        // For example, with the override root + "/mq/", the settings file is that data folder plus
        // the test program's file name plus ".settings".
        EXPECT_EQ(AppPaths::settingsFile(), c.expected + programFileName() + ".settings");
    }
}

TEST(AppPaths, ProgramPathsAndSettingsFilesAreNamedAfterTheProgram)
{
    QTemporaryDir temp;
    const ScopedEnvironment mq("MQ_DATA_HOME", temp.path());
    const QString program = QCoreApplication::applicationFilePath();
    const QString folder = QCoreApplication::applicationDirPath() + '/';

    EXPECT_EQ(AppPaths::programFile(), program);
    // programFolder carries a trailing slash, while programFile is the bare application path.
    EXPECT_EQ(AppPaths::programFolder(), folder);
    EXPECT_TRUE(
        AppPaths::settingsFile().endsWith("/MindquillPrime/" + programFileName() + ".settings"))
        << AppPaths::settingsFile().toStdString();
    // The user settings file follows the data-folder override, whereas defaultSettingsFile stays
    // beside the program regardless of it.
    EXPECT_TRUE(AppPaths::settingsFile().startsWith(temp.path() + '/'));
    EXPECT_EQ(AppPaths::defaultSettingsFile(), folder + programFileName() + ".settings");
}

// ensureDataFolder creates only the last folder level: it succeeds, and keeps succeeding when
// repeated, if the parent exists. When a parent is missing, it fails without creating anything.
TEST(AppPaths, EnsureDataFolderCreatesOneLevel)
{
    QTemporaryDir temp;
    {
        const ScopedEnvironment mq("MQ_DATA_HOME", temp.path());
        EXPECT_TRUE(AppPaths::ensureDataFolder());
        EXPECT_TRUE(QFileInfo(temp.path() + "/MindquillPrime").isDir());
        EXPECT_TRUE(AppPaths::ensureDataFolder());
    }
    {
        // Two levels are missing here, so the call must fail rather than create "missing" on the
        // way.
        const ScopedEnvironment mq("MQ_DATA_HOME", temp.path() + "/missing/deeper");
        EXPECT_FALSE(AppPaths::ensureDataFolder());
        EXPECT_FALSE(QFileInfo::exists(temp.path() + "/missing"));
    }
}

// One test, not several: the default settings file lies beside the test program, shared by any
// test cases running at the same time.
TEST(AppPaths, CopiesTheDefaultSettingsOnlyWhenTheUserHasNone)
{
    QTemporaryDir temp;
    const ScopedEnvironment mq("MQ_DATA_HOME", temp.path());
    const QString shipped = AppPaths::defaultSettingsFile();
    const QString user = AppPaths::settingsFile();
    // The destructor deletes the shipped default file when the test ends, even after a failed
    // ASSERT returns early, so no settings file is left beside the test program.
    struct RemoveAtEnd
    {
        QString path;
        ~RemoveAtEnd() { QFile::remove(path); }
    } cleanUp {shipped};
    // Starts without a shipped default, whatever an earlier run may have left there.
    QFile::remove(shipped);

    AppPaths::copyDefaultSettingsIfMissing();
    // With no default to copy, no user file is created.
    EXPECT_FALSE(QFileInfo::exists(user));

    writeFile(shipped, "[Window]\nWidth=800\n");
    // The shipped file is made read-only so that the next check can show the copy still ends up
    // writable by its owner.
    ASSERT_TRUE(QFile::setPermissions(
        shipped, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    AppPaths::copyDefaultSettingsIfMissing();
    EXPECT_EQ(readFile(user), "[Window]\nWidth=800\n");
    EXPECT_TRUE(QFile::permissions(user) & QFileDevice::WriteOwner);

    // A user file that already exists is left untouched, even though the default now differs from
    // it.
    writeFile(user, "[Window]\nWidth=1024\n");
    AppPaths::copyDefaultSettingsIfMissing();
    EXPECT_EQ(readFile(user), "[Window]\nWidth=1024\n");
}

// installedDataFolder maps a program folder such as .../usr/bin, with or without a trailing slash,
// to the share folder beside it. shippedFile prefers the copy beside the program, falls back to
// the installed one, and returns the path beside the program when neither exists.
TEST(AppPaths, ShippedFilesAreFoundBesideTheProgramOrInTheInstalledDataFolder)
{
    QTemporaryDir temp;
    const QString bin = temp.path() + "/usr/bin/";
    const QString data = temp.path() + "/usr/share/mindquill-prime/";
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(data + "Templates"));
    // The same name exists in both places, so the first case shows which location takes priority.
    writeFile(bin + "english.dict", "beside\n");
    writeFile(data + "english.dict", "installed\n");
    writeFile(data + "mindquill.html", "<html/>");

    EXPECT_EQ(AppPaths::installedDataFolder(bin), data);
    EXPECT_EQ(AppPaths::installedDataFolder(temp.path() + "/usr/bin"), data);
    const struct
    {
        QString relative;
        QString expected;
    } cases[] = {
        {"english.dict", bin + "english.dict"}, // beside the program wins
        {"mindquill.html", data + "mindquill.html"}, // only installed
        {"Templates/", data + "Templates/"}, // a folder keeps its slash
        {"Boilerplates/", bin + "Boilerplates/"}, // nowhere: beside the program
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.relative.toStdString());
        EXPECT_EQ(AppPaths::shippedFile(c.relative, bin), c.expected);
    }
}

// Plain paths, absolute or relative to the current folder, become file URLs, and text with a
// scheme is passed on as a URL.
TEST(AppPaths, OpenWithDesktopHandsFilesAndAddressesOn)
{
    UrlRecorder recorder({"file", "https", "mailto"});

    const struct
    {
        QString given;
        QUrl expected;
    } cases[] = {
        {"/tmp/some notes/list #1.txt", QUrl::fromLocalFile("/tmp/some notes/list #1.txt")},
        {"relative/notes.txt", QUrl::fromLocalFile(QDir::currentPath() + "/relative/notes.txt")},
        {"https://example.org/a?b=c#d", QUrl("https://example.org/a?b=c#d")},
        {"mailto:someone@example.org", QUrl("mailto:someone@example.org")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        // Cleared for each case so that every check sees exactly the one URL from that call.
        recorder.opened.clear();
        EXPECT_TRUE(AppPaths::openWithDesktop(c.given));
        EXPECT_EQ(recorder.opened, QList<QUrl>({c.expected}));
    }

    recorder.opened.clear();
    // An empty string and an address that fails to parse both return false and hand nothing to the
    // desktop.
    EXPECT_FALSE(AppPaths::openWithDesktop(""));
    EXPECT_FALSE(AppPaths::openWithDesktop("https://[broken"));
    EXPECT_TRUE(recorder.opened.isEmpty());
}

} // namespace
