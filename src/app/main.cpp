#include "AppIcon.h"
#include "AppPaths.h"
#include "AppTheme.h"
#include "CommandLine.h"
#include "QtDialogs.h"
#include "TVersionInfo.h"
#include "TfrmMain.h"
#include "ToolIcons.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

// One line on standard error, and the exit status of a wrong command line.
int reportUsageError(const QString &message)
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    std::fprintf(stderr, "%s: %s (\"%s --help\" lists the options)\n", qPrintable(program),
                 qPrintable(message), qPrintable(program));
    return 2;
}

// Prints the answer to --help or --version, or what is wrong with the command line.
int answerOnTerminal(const CommandLine &request)
{
    if (request.action == CommandLine::Action::Fail)
        return reportUsageError(request.message);
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QString text;
    switch (request.action) {
    case CommandLine::Action::ShowHelp:
        text = CommandLine::helpText(program);
        break;
    case CommandLine::Action::ShowVersion:
        text = CommandLine::versionText(
            TVersionInfo(QCoreApplication::applicationFilePath()).FileVersionString());
        break;
    default:
        break;
    }
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
}

// The arguments as given, before Qt takes its own options out.
QStringList rawArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// What needs no window: the answer to --help and --version, and a wrong command line.
bool answersOnTerminal(const CommandLine &request)
{
    return request.action != CommandLine::Action::Start;
}

} // namespace

int main(int argc, char *argv[])
{
    // The command line is read before any window system is needed, so that --help, --version
    // and a wrong option are answered where there is no display at all.
    if (const CommandLine early
        = CommandLine::parse(CommandLine::withoutQtOptions(rawArguments(argc, argv)));
        answersOnTerminal(early)) {
        QCoreApplication app(argc, argv);
        return answerOnTerminal(early);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MindquillPrime"));
    QApplication::setDesktopFileName(AppIcon::desktopId());
    QApplication::setWindowIcon(AppIcon::application());
    const CommandLine request = CommandLine::parse(QApplication::arguments().mid(1));
    if (answersOnTerminal(request))
        return answerOnTerminal(request);

    AppPaths::ensureDataFolder();
    AppPaths::copyDefaultSettingsIfMissing();
    AppTheme::apply(AppTheme::fromSettingsFile(AppPaths::settingsFile()));
    ToolIcons::chooseTheme();
    QtDialogs dialogs;
    TfrmMain window(dialogs);
    StartOptions options;
    if (!request.file.isEmpty())
        options.arguments = QStringList {request.file};
    window.FormCreate(options);
    window.show();
    return QApplication::exec();
}
