#include "ExportCommands.h"

#include "AppError.h"
#include "Arguments.h"
#include "ExportNote.h"
#include "HtmlExport.h"
#include "MarkdownExport.h"
#include "NotebookFile.h"
#include "NotebookXml.h"
#include "Output.h"
#include "OutputGuard.h"
#include "PdfExport.h"

#include <QDate>
#include <QFileInfo>

namespace ExportCommands {

namespace {

// The notes of the tree in display order; with an id, that note alone or with its branch.
QList<TreeEntry> entries(const NotebookXml &xml, int nodeId, bool branch)
{
    const RebuiltTree tree = TreeRecords::read(xml, 0);
    if (!tree.hasTreeElement)
        throw AppError(QStringLiteral("Error with file: the notebook has no \"Tree\" element."));
    QList<TreeEntry> all;
    for (const TreeRecords::DisplayRow &row : TreeRecords::displayOrder(tree)) {
        const RebuiltNode &node = tree.nodes[size_t(row.index)];
        all.append({node.title, row.depth, node.nodeId, node.iconIndex, 0});
    }
    if (nodeId < 0)
        return all;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].nodeId != nodeId)
            continue;
        qsizetype end = i + 1;
        while (branch && end < all.size() && all[end].level > all[i].level)
            ++end;
        return all.mid(i, end - i);
    }
    throw AppError(QStringLiteral("no note with the id %1").arg(nodeId));
}

} // namespace

int exportNotebook(const QStringList &words)
{
    const Arguments parsed(
        words, {QStringLiteral("--split"), QStringLiteral("--force")},
        {QStringLiteral("--format"), QStringLiteral("--note"), QStringLiteral("--branch")});
    const QStringList args = parsed.positional({"FILE", "OUT"}, 2);
    const QString &file = args[0];
    const QString &out = args[1];
    const QString format = parsed.option(QStringLiteral("--format")).value_or(QString());
    const bool split = parsed.flag(QStringLiteral("--split"));
    const bool force = parsed.flag(QStringLiteral("--force"));
    const std::optional<QString> note = parsed.option(QStringLiteral("--note"));
    const std::optional<QString> branch = parsed.option(QStringLiteral("--branch"));
    if (format != u"html" && format != u"md" && format != u"pdf")
        throw UsageError(QStringLiteral("--format must be html, md or pdf"));
    if (split && format != u"html")
        throw UsageError(QStringLiteral("--split goes with --format html only"));
    if (note && branch)
        throw UsageError(QStringLiteral("--note and --branch exclude each other"));
    const bool toFolder = split || format == u"md";
    if (out == u"-" && split)
        throw UsageError(QStringLiteral("a folder of pages cannot go to standard output"));
    if (out == u"-" && format == u"md" && !note)
        throw UsageError(QStringLiteral("standard output takes the Markdown of one note: give "
                                        "--note ID"));
    if (out != u"-" && !toFolder)
        OutputGuard::check(out, {file},
                           format == u"pdf" ? OutputGuard::Kind::Pdf : OutputGuard::Kind::Html,
                           force);
    const int nodeId = note ? Arguments::noteId(*note) : branch ? Arguments::noteId(*branch) : -1;

    const NotebookXml xml = NotebookFile::load(file);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QList<ExportNote> notes
        = collectExportNotes(xml, entries(xml, nodeId, branch.has_value()), today);
    const QString title = nodeId >= 0 && !notes.isEmpty() ? notes.first().title
                                                          : QFileInfo(file).completeBaseName();
    const ExportFiles::Replace rule {{file}, force};
    try {
        if (format == u"html" && split)
            HtmlExport::writeFolder(notes, out, title, {}, rule);
        else if (format == u"html")
            writeResult(out, HtmlExport::page(notes, title));
        else if (format == u"md" && out == u"-")
            writeOut(MarkdownExport::note(notes.first(), ExportFiles::safeName(title))
                         .markdown.toUtf8());
        else if (format == u"md")
            MarkdownExport::write(notes, out, {}, rule);
        else
            writeResult(out, PdfExport::pdf(notes, title));
    } catch (const ExportFiles::Exists &exists) {
        throw AppError(QStringLiteral("\"%1\" exists already: give --force to replace the files "
                                      "of the same names")
                           .arg(exists.path()));
    }
    return 0;
}

} // namespace ExportCommands
