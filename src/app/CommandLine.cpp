#include "CommandLine.h"

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine result;
    const auto fail = [&result](const QString &message) {
        result.action = Action::Fail;
        result.message = message;
        return result;
    };
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        if (!optionsEnded && argument == u"--") {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == u"--help" || argument == u"-h")) {
            return {Action::ShowHelp, {}, {}};
        } else if (!optionsEnded && (argument == u"--version" || argument == u"-v")) {
            return {Action::ShowVersion, {}, {}};
        } else if (!optionsEnded && argument.startsWith(u'-') && argument.size() > 1) {
            return fail(QStringLiteral("unknown option \"%1\"").arg(argument));
        } else if (!result.file.isEmpty()) {
            return fail(QStringLiteral("one notebook at a time: \"%1\" and \"%2\" were given")
                            .arg(result.file, argument));
        } else if (!argument.isEmpty()) {
            result.file = argument;
        }
    }
    return result;
}

QStringList CommandLine::withoutQtOptions(const QStringList &arguments)
{
    // Those of QGuiApplication, QApplication and the xcb platform; Qt takes "--name" as "-name".
    static const QStringList withValue {"-platform",
                                        "-platformpluginpath",
                                        "-platformtheme",
                                        "-plugin",
                                        "-qwindowgeometry",
                                        "-geometry",
                                        "-qwindowtitle",
                                        "-title",
                                        "-qwindowicon",
                                        "-icon",
                                        "-session",
                                        "-display",
                                        "-name",
                                        "-style",
                                        "-stylesheet",
                                        "-qmljsdebugger"};
    static const QStringList alone {"-reverse", "-testability", "-widgetcount",
                                    "-nograb",  "-dograb",      "-sync"};
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == u"--") {
            rest += arguments.mid(i);
            break;
        }
        QString option = argument.startsWith(QLatin1String("--")) ? argument.mid(1) : argument;
        const qsizetype equals = option.indexOf(u'=');
        const bool hasValue = equals >= 0;
        if (hasValue)
            option.truncate(equals);
        if (withValue.contains(option)) {
            if (!hasValue)
                ++i;
        } else if (!alone.contains(option) || hasValue) {
            rest.append(argument);
        }
    }
    return rest;
}

QString CommandLine::helpText(const QString &programName)
{
    return QStringLiteral(
               "Usage: %1 [OPTION] [NOTEBOOK]\n"
               "Mindquill Prime, a notes organiser: opens NOTEBOOK (.mqdPrime, .JPD or .MqdTem),\n"
               "or offers the notebook worked on last.\n"
               "\n"
               "  -h, --help     show this help and exit\n"
               "  -v, --version  show the version and exit\n"
               "  --             take what follows as a file name, even when it starts with -\n"
               "\n"
               "The settings are kept in $XDG_DATA_HOME/MindquillPrime/%1.settings\n"
               "(~/.local/share/MindquillPrime/ when XDG_DATA_HOME is not set); in its section\n"
               "[Settings], Theme=system, light or dark chooses the colours.\n"
               "Qt's options (-platform, -style, -reverse ...) are understood as well.\n")
        .arg(programName);
}

QString CommandLine::versionText(const QString &versionRecord)
{
    return QStringLiteral("Mindquill Prime %1\n").arg(versionRecord);
}
