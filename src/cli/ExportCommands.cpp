#include "ExportCommands.h"

#include "AppError.h"
#include "ExportNote.h"
#include "FileIO.h"
#include "HtmlExport.h"
#include "MarkdownExport.h"
#include "NotebookFile.h"
#include "NotebookXml.h"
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
    throw AppError(QStringLiteral("The notebook has no note with the id %1.").arg(nodeId));
}

} // namespace

int exportNotebook(const QStringList &args)
{
    QString file, format, out;
    int nodeId = -1;
    bool branch = false;
    bool split = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--format") && hasValue) {
            format = args[++i];
        } else if (arg == QLatin1String("--split")) {
            split = true;
        } else if ((arg == QLatin1String("--note") || arg == QLatin1String("--branch"))
                   && hasValue) {
            branch = arg == QLatin1String("--branch");
            nodeId = Xml::toInt(args[++i]);
        } else if (file.isEmpty()) {
            file = arg;
        } else if (out.isEmpty()) {
            out = arg;
        } else {
            throw AppError(QStringLiteral("Unexpected argument \"%1\".").arg(arg));
        }
    }
    if (file.isEmpty() || out.isEmpty())
        throw AppError(QStringLiteral("Give the notebook and where to write the export."));
    const NotebookXml xml = NotebookFile::load(file);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QList<ExportNote> notes = collectExportNotes(xml, entries(xml, nodeId, branch), today);
    const QString title = nodeId >= 0 && !notes.isEmpty() ? notes.first().title
                                                          : QFileInfo(file).completeBaseName();
    if (split && format != QLatin1String("html"))
        throw AppError(QStringLiteral("--split goes with --format html only."));
    if (format == QLatin1String("html") && split)
        HtmlExport::writeFolder(notes, out, title);
    else if (format == QLatin1String("html"))
        FileIO::writeAtomically(out, HtmlExport::page(notes, title));
    else if (format == QLatin1String("md"))
        MarkdownExport::write(notes, out);
    else if (format == QLatin1String("pdf"))
        FileIO::writeAtomically(out, PdfExport::pdf(notes, title));
    else
        throw AppError(QStringLiteral("The format must be html, md or pdf."));
    return 0;
}

} // namespace ExportCommands
