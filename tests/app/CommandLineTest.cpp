#include "CommandLine.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

using Action = CommandLine::Action;

TEST(CommandLine, ReadsOptionsAndOneNotebook)
{
    const struct
    {
        QStringList arguments;
        Action action;
        QString file;
        QString message;
    } cases[] = {
        {{}, Action::Start, "", ""},
        {{"notes.mqdPrime"}, Action::Start, "notes.mqdPrime", ""},
        {{"/my notes/a b.JPD"}, Action::Start, "/my notes/a b.JPD", ""},
        {{"--help"}, Action::ShowHelp, "", ""},
        {{"-h", "notes.mqdPrime"}, Action::ShowHelp, "", ""},
        {{"notes.mqdPrime", "--version"}, Action::ShowVersion, "", ""},
        {{"-v"}, Action::ShowVersion, "", ""},
        {{"--", "--help"}, Action::Start, "--help", ""},
        {{"--", "-"}, Action::Start, "-", ""},
        {{"-"}, Action::Start, "-", ""},
        {{"--colour"}, Action::Fail, "", "unknown option \"--colour\""},
        {{"a.mqdPrime", "b.mqdPrime"},
         Action::Fail,
         "a.mqdPrime",
         "one notebook at a time: \"a.mqdPrime\" and \"b.mqdPrime\" were given"},
        {{"", "a.mqdPrime"}, Action::Start, "a.mqdPrime", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandLine parsed = CommandLine::parse(c.arguments);
        EXPECT_EQ(parsed.action, c.action);
        EXPECT_EQ(parsed.file, c.file);
        EXPECT_EQ(parsed.message, c.message);
    }
}

TEST(CommandLine, HelpNamesTheProgramTheOptionsAndTheThemeSetting)
{
    const QString help = CommandLine::helpText("mindquill");
    EXPECT_TRUE(help.startsWith("Usage: mindquill [OPTION] [NOTEBOOK]\n"));
    for (const char *part : {"--help", "--version", "Theme=system", "mindquill.settings"})
        EXPECT_TRUE(help.contains(QLatin1String(part))) << part;
    EXPECT_EQ(CommandLine::versionText("2.0.0.7"), "Mindquill Prime 2.0.0.7\n");
}

TEST(CommandLine, QtOptionsAreLeftToQt)
{
    const struct
    {
        QStringList arguments;
        QStringList rest;
    } cases[] = {
        {{"-platform", "xcb", "a.mqdPrime"}, {"a.mqdPrime"}},
        {{"--platform", "offscreen", "-style=Fusion", "-reverse", "--bogus"}, {"--bogus"}},
        {{"-display", ":1", "-geometry", "10x10", "-v"}, {"-v"}},
        {{"--", "-platform", "xcb"}, {"--", "-platform", "xcb"}},
        {{"-reverse=x", "-x"}, {"-reverse=x", "-x"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(CommandLine::withoutQtOptions(c.arguments), c.rest);
    }
}

// Without a display a wrong command line is still told in one line, with exit status 2; Qt's
// own options are still taken.
TEST(CommandLine, WrongOptionsAreToldWithoutADisplay)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    const struct
    {
        QStringList arguments;
        int exitCode;
        QByteArray err;
    } cases[] = {
        {{"--bogus"},
         2,
         "mindquill: unknown option \"--bogus\" (\"mindquill --help\" lists the options)\n"},
        {{"-platform", "xcb", "a", "b"},
         2,
         "mindquill: one notebook at a time: \"a\" and \"b\" were given (\"mindquill --help\" "
         "lists the options)\n"},
        {{"-style", "Fusion", "--version"}, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(MINDQUILL_PATH), c.arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.exitCode);
        EXPECT_EQ(process.readAllStandardError(), c.err);
    }
}

} // namespace
