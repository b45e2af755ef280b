// mqnote: the command-line companion of Mindquill Prime. It reads files as the editor would.
#include "AppError.h"
#include "Arguments.h"
#include "ExportCommands.h"
#include "ImportCommands.h"
#include "NotebookCommands.h"
#include "Output.h"
#include "RichTextFile.h"
#include "RtfWriter.h"
#include "SearchCommands.h"
#include "SheetCommands.h"
#include "TVersionInfo.h"
#include "TextCommands.h"

#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>
#include <functional>

namespace {

// One command: its name, its arguments as the usage shows them, what it does, and how it runs
// on the words after its name.
struct Command
{
    const char *name;
    const char *usage;
    const char *summary;
    std::function<int(const QStringList &)> run;
};

// The document as the editor holds it after loading the file.
void loadLikeTheEditor(const QString &path, QTextDocument &document)
{
    document.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    RichTextFile::load(path, document);
}

int rtfCommand(const QStringList &words, bool normalize)
{
    const QStringList files = Arguments(words, {}).positional({"FILE.rtf"}, 1);
    QTextDocument document;
    loadLikeTheEditor(files[0], document);
    if (normalize)
        writeOut(rtf::RtfWriter::write(document));
    else
        writeOut((RichTextFile::plainText(document) + u'\n').toUtf8());
    return 0;
}

// The version record of a file, or of mqnote itself. A file without one gives 0.0.0.0; a file
// that is not there is an error, so that a mistyped name is not taken for an unversioned file.
int version(const QStringList &words)
{
    const QStringList files = Arguments(words, {}).positional({"FILE"}, 0);
    const QString path = files.isEmpty() ? QCoreApplication::applicationFilePath() : files[0];
    if (!QFileInfo(path).isFile())
        throw AppError(QStringLiteral("\"%1\" is not a file").arg(path));
    writeLine(TVersionInfo(path).FileVersionString());
    return 0;
}

// A command on a notebook and a note of it: FILE ID.
std::function<int(const QStringList &)> onNote(int (*command)(const QString &, int))
{
    return [command](const QStringList &words) {
        const QStringList args = Arguments(words, {}).positional({"FILE", "ID"}, 2);
        return command(args[0], Arguments::noteId(args[1]));
    };
}

// A command on one file: FILE.
std::function<int(const QStringList &)> onFile(int (*command)(const QString &))
{
    return [command](const QStringList &words) {
        return command(Arguments(words, {}).positional({"FILE"}, 1)[0]);
    };
}

// A command that writes OUT from IN, and replaces a file of another kind only with --force.
std::function<int(const QStringList &)> onInOut(int (*command)(const QString &, const QString &,
                                                               bool))
{
    return [command](const QStringList &words) {
        const Arguments parsed(words, {QStringLiteral("--force")});
        const QStringList args = parsed.positional({"IN", "OUT"}, 2);
        return command(args[0], args[1], parsed.flag(QStringLiteral("--force")));
    };
}

const QList<Command> &commands()
{
    static const QList<Command> all = {
        {"tree", "FILE", "The note tree: depth, id, icon and title of each note, tab-separated.",
         onFile(NotebookCommands::tree)},
        {"cat", "FILE ID [--rtf]", "The text of a note, or the RTF it is stored as.",
         [](const QStringList &words) {
             const Arguments parsed(words, {QStringLiteral("--rtf")});
             const QStringList args = parsed.positional({"FILE", "ID"}, 2);
             return NotebookCommands::cat(args[0], Arguments::noteId(args[1]),
                                          parsed.flag(QStringLiteral("--rtf")));
         }},
        {"tasks", "FILE ID", "The task rows of a note, tab-separated.",
         onNote(NotebookCommands::tasks)},
        {"picture", "FILE ID OUT|- [--force]",
         "The picture of a note as JPEG; exit status 3 when the note has none.",
         [](const QStringList &words) {
             const Arguments parsed(words, {QStringLiteral("--force")});
             const QStringList args = parsed.positional({"FILE", "ID", "OUT"}, 3);
             return NotebookCommands::picture(args[0], Arguments::noteId(args[1]), args[2],
                                              parsed.flag(QStringLiteral("--force")));
         }},
        {"sheet", "FILE ID", "The cells of a note's sheet; exit status 3 when it has none.",
         onNote(SheetCommands::noteSheet)},
        {"info", "FILE", "Counts and sizes of a notebook.", onFile(NotebookCommands::info)},
        {"check", "FILE", "A line per damaged record of a notebook; exit status 1 for any.",
         onFile(NotebookCommands::check)},
        {"repack", "IN OUT [--force]", "Opens IN and saves it as OUT as the program would.",
         onInOut(NotebookCommands::repack)},
        {"version", "[FILE]", "The version record of a program file, or of mqnote.", version},
        {"sheet-dump", "FILE", "Every cell of a spreadsheet file with its format, one a line.",
         onFile(SheetCommands::dump)},
        {"sheet-convert", "IN OUT [--force]",
         "Converts a spreadsheet (.xlsx, .ods, .xls, .csv) to the format of OUT's extension.",
         onInOut(SheetCommands::convert)},
        {"rtf2text", "FILE.rtf", "The text of an RTF file, one line per paragraph.",
         [](const QStringList &words) { return rtfCommand(words, false); }},
        {"rtf-normalize", "FILE.rtf", "An RTF file as the editor writes it.",
         [](const QStringList &words) { return rtfCommand(words, true); }},
        {"wordcount", "FILE.rtf", "The number of words the editor counts.",
         onFile(TextCommands::wordcount)},
        {"soundcode", "WORD...", "The sound code of each word, one a line.",
         [](const QStringList &words) {
             return TextCommands::soundcode(Arguments(words, {}).positional({"WORD..."}, 1));
         }},
        {"suggest", "--dict FILE WORD", "The spelling suggestions for a word, one a line.",
         [](const QStringList &words) {
             const Arguments parsed(words, {}, {QStringLiteral("--dict")});
             const QString word = parsed.positional({"WORD"}, 1)[0];
             const std::optional<QString> dictionary = parsed.option(QStringLiteral("--dict"));
             if (!dictionary)
                 throw UsageError(QStringLiteral("--dict FILE is missing"));
             return TextCommands::suggest(*dictionary, word);
         }},
        {"search", "FILE [--case] [--accents] [--whole-words] [--all-words] WORD...",
         "The notes that hold the words: id, title, count and context; exit status 3 for none. "
         "Accents are ignored unless --accents is given.",
         SearchCommands::search},
        {"export", "FILE --format html|md|pdf [--split] [--note ID | --branch ID] [--force] OUT|-",
         "The notebook, a note or a branch as one HTML page, a PDF, or with --split (html) or "
         "md a folder of files; \"-\" writes one page, PDF or note's Markdown to standard "
         "output.",
         ExportCommands::exportNotebook},
        {"import", "FILE FOLDER", "Adds a folder of text, Markdown and HTML files as a branch.",
         [](const QStringList &words) {
             const QStringList args = Arguments(words, {}).positional({"FILE", "FOLDER"}, 2);
             return ImportCommands::importFolder(args[0], args[1]);
         }},
        {"help", "[COMMAND]", "This list, or the usage of one command.", nullptr},
    };
    return all;
}

const Command *find(const QString &name)
{
    for (const Command &command : commands()) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

QString usageLine(const Command &command)
{
    return QStringLiteral("usage: mqnote %1 %2\n")
        .arg(QLatin1String(command.name), QLatin1String(command.usage));
}

QString overallUsage()
{
    QString text = QStringLiteral("usage: mqnote COMMAND [ARGUMENT...]\n\n");
    for (const Command &command : commands())
        text += QStringLiteral("  %1 %2\n")
                    .arg(QLatin1String(command.name), QLatin1String(command.usage));
    return text
        + QStringLiteral("\n\"mqnote help COMMAND\" or \"mqnote COMMAND --help\" tells more.\n"
                         "Exit status: 0 done; 1 an error, told in one line; 2 a wrong command "
                         "line; 3 nothing found (search, picture, sheet).\n");
}

int printHelp(const Command *command)
{
    writeOut(
        (command ? usageLine(*command) + QLatin1String(command->summary) + u'\n' : overallUsage())
            .toUtf8());
    return 0;
}

// A wrong command line: what was wrong in one line, then the usage, on standard error.
int usageError(const QString &message, const Command *command)
{
    std::fprintf(stderr, "mqnote: %s\n%s", message.toUtf8().constData(),
                 (command ? usageLine(*command) : overallUsage()).toUtf8().constData());
    return 2;
}

bool asksForHelp(const QString &word)
{
    return word == u"--help" || word == u"-h";
}

int run(const QStringList &args)
{
    if (args.size() < 2)
        return usageError(QStringLiteral("no command given"), nullptr);
    const QString &name = args.at(1);
    if (asksForHelp(name) || name == u"help") {
        if (args.size() == 2)
            return printHelp(nullptr);
        const Command *command = find(args.at(2));
        if (!command || args.size() > 3)
            return usageError(QStringLiteral("no command \"%1\"").arg(args.mid(2).join(u' ')),
                              nullptr);
        return printHelp(command);
    }
    const Command *command = find(name);
    if (!command)
        return usageError(QStringLiteral("no command \"%1\"").arg(name), nullptr);
    const QStringList words = args.mid(2);
    for (const QString &word : words) {
        if (word == u"--")
            break;
        if (asksForHelp(word))
            return printHelp(command);
    }
    try {
        return command->run(words);
    } catch (const UsageError &error) {
        return usageError(error.message(), command);
    }
}

// Qt's own warnings (missing runtime folders and the like) are no business of a script's.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg || type == QtCriticalMsg)
        std::fprintf(stderr, "mqnote: %s\n", message.toUtf8().constData());
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quietMessages);
    // Headless: fonts and pictures need a GUI application, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        const int status = run(QCoreApplication::arguments());
        finishOutput();
        return status;
    } catch (const AppError &error) {
        std::fprintf(stderr, "mqnote: %s\n", error.message().toUtf8().constData());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "mqnote: %s\n", error.what());
    }
    return 1;
}
