#pragma once

#include <QString>
#include <QStringList>

// What the program was asked to do on its command line.
struct CommandLine
{
    enum class Action { Start, ShowHelp, ShowVersion, Fail };

    Action action = Action::Start;
    QString file; // Start: the notebook to open, or empty
    QString message; // Fail: what is wrong, one line

    // Reads the arguments without the program name, as QApplication leaves them. "--" ends the
    // options; a second file is an error, as is an option the program does not know.
    static CommandLine parse(const QStringList &arguments);
    // The arguments without the options Qt's application objects take out of them (-platform
    // xcb, -style=Fusion, -reverse ...), so that the command line can be read before there is an
    // application that needs a display.
    static QStringList withoutQtOptions(const QStringList &arguments);

    // The text of --help for a program called programName.
    static QString helpText(const QString &programName);
    // The text of --version: the product's name and the version record, "2.0.0.0".
    static QString versionText(const QString &versionRecord);
};
