// mqnote: the command-line companion of Mindquill Prime. It reads files as the editor would.
#include "AppError.h"
#include "ExportCommands.h"
#include "ImportCommands.h"
#include "NotebookCommands.h"
#include "NotebookXml.h"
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

namespace {

int usage()
{
    std::fputs("usage: mqnote rtf2text FILE.rtf\n"
               "       mqnote rtf-normalize FILE.rtf\n"
               "       mqnote tree FILE\n"
               "       mqnote cat FILE ID [--rtf]\n"
               "       mqnote tasks FILE ID\n"
               "       mqnote picture FILE ID OUT\n"
               "       mqnote sheet FILE ID\n"
               "       mqnote info FILE\n"
               "       mqnote check FILE\n"
               "       mqnote repack IN OUT\n"
               "       mqnote version [FILE]\n"
               "       mqnote sheet-dump FILE\n"
               "       mqnote sheet-convert IN OUT\n"
               "       mqnote wordcount FILE.rtf\n"
               "       mqnote soundcode WORD...\n"
               "       mqnote suggest --dict FILE WORD\n"
               "       mqnote search FILE [--case] [--whole-words] [--all-words] WORD...\n"
               "       mqnote export FILE --format html|md|pdf [--note ID | --branch ID] OUT\n"
               "       mqnote export FILE --format html --split [--note ID | --branch ID] FOLDER\n"
               "       mqnote import FILE FOLDER\n",
               stderr);
    return 2;
}

// The version record of a file, or of mqnote itself. A file without one gives 0.0.0.0; a file
// that is not there is an error, so that a mistyped name is not taken for an unversioned file.
int version(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw AppError(QStringLiteral("\"%1\" is not a file").arg(path));
    writeLine(TVersionInfo(path).FileVersionString());
    return 0;
}

// The document as the editor holds it after loading the file.
void loadLikeTheEditor(const QString &path, QTextDocument &document)
{
    document.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    RichTextFile::load(path, document);
}

int run(const QStringList &args)
{
    if (args.size() < 2)
        return usage();
    const QString &command = args.at(1);
    if ((command == QLatin1String("rtf2text") || command == QLatin1String("rtf-normalize"))
        && args.size() == 3) {
        QTextDocument document;
        loadLikeTheEditor(args.at(2), document);
        if (command == QLatin1String("rtf2text"))
            writeOut((RichTextFile::plainText(document) + u'\n').toUtf8());
        else
            writeOut(rtf::RtfWriter::write(document));
        return 0;
    }
    const qsizetype n = args.size();
    if (command == QLatin1String("version") && n <= 3)
        return version(n == 3 ? args.at(2) : QCoreApplication::applicationFilePath());
    if (command == QLatin1String("tree") && n == 3)
        return NotebookCommands::tree(args.at(2));
    if (command == QLatin1String("info") && n == 3)
        return NotebookCommands::info(args.at(2));
    if (command == QLatin1String("check") && n == 3)
        return NotebookCommands::check(args.at(2));
    if (command == QLatin1String("repack") && n == 4)
        return NotebookCommands::repack(args.at(2), args.at(3));
    if (command == QLatin1String("cat")
        && (n == 4 || (n == 5 && args.at(4) == QLatin1String("--rtf"))))
        return NotebookCommands::cat(args.at(2), Xml::toInt(args.at(3)), n == 5);
    if (command == QLatin1String("tasks") && n == 4)
        return NotebookCommands::tasks(args.at(2), Xml::toInt(args.at(3)));
    if (command == QLatin1String("picture") && n == 5)
        return NotebookCommands::picture(args.at(2), Xml::toInt(args.at(3)), args.at(4));
    if (command == QLatin1String("sheet") && n == 4)
        return SheetCommands::noteSheet(args.at(2), Xml::toInt(args.at(3)));
    if (command == QLatin1String("sheet-dump") && n == 3)
        return SheetCommands::dump(args.at(2));
    if (command == QLatin1String("sheet-convert") && n == 4)
        return SheetCommands::convert(args.at(2), args.at(3));
    if (command == QLatin1String("wordcount") && n == 3)
        return TextCommands::wordcount(args.at(2));
    if (command == QLatin1String("soundcode") && n >= 3)
        return TextCommands::soundcode(args.mid(2));
    if (command == QLatin1String("suggest") && n == 5 && args.at(2) == QLatin1String("--dict"))
        return TextCommands::suggest(args.at(3), args.at(4));
    if (command == QLatin1String("import") && n == 4)
        return ImportCommands::importFolder(args.at(2), args.at(3));
    if (command == QLatin1String("export") && n >= 6)
        return ExportCommands::exportNotebook(args.mid(2));
    if (command == QLatin1String("search") && n >= 4)
        return SearchCommands::search(args.mid(2));
    return usage();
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
        return run(QCoreApplication::arguments());
    } catch (const AppError &error) {
        std::fprintf(stderr, "mqnote: %s\n", error.message().toUtf8().constData());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "mqnote: %s\n", error.what());
    }
    return 1;
}
