#include "CommandLine.h"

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

} // namespace
