#include "NotebookExport.h"

#include "AppError.h"
#include "Dialogs.h"
#include "ExportNote.h"
#include "FileIO.h"
#include "HtmlExport.h"
#include "MarkdownExport.h"
#include "Notebook.h"
#include "PdfExport.h"
#include "ProgressTask.h"
#include "TreeRecords.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <exception>

namespace {

TreeEntry entryOf(const QTreeWidgetItem *item)
{
    TreeEntry entry;
    entry.title = item->text(0);
    for (const QTreeWidgetItem *up = item->parent(); up; up = up->parent())
        ++entry.level;
    entry.nodeId = Notebook::nodeId(item);
    entry.iconIndex = Notebook::iconIndex(item);
    return entry;
}

void appendBranch(const QTreeWidgetItem *item, QList<TreeEntry> &entries)
{
    entries.append(entryOf(item));
    for (int i = 0; i < item->childCount(); ++i)
        appendBranch(item->child(i), entries);
}

const QString kHtmlFilter = QStringLiteral("Web page (*.html *.htm)");
const QString kPdfFilter = QStringLiteral("PDF document (*.pdf)");
const QString kFolderFilter = QStringLiteral("Folder (*)");

} // namespace

NotebookExport::NotebookExport(Notebook &notebook, QTreeWidget &tree, Dialogs &dialogs)
    : m_notebook(notebook), m_tree(tree), m_dialogs(dialogs)
{
}

void NotebookExport::storeNoteOnShow()
{
    if (m_notebook.FCurrentNodeId != -1)
        m_notebook.SaveCurrentNode();
}

QList<TreeEntry> NotebookExport::entries(TfrmExport::Scope scope) const
{
    QList<TreeEntry> list;
    switch (scope) {
    case TfrmExport::Scope::Note:
        if (QTreeWidgetItem *item = m_notebook.FindNodeById(m_notebook.FCurrentNodeId))
            list.append(entryOf(item));
        break;
    case TfrmExport::Scope::Branch:
        if (QTreeWidgetItem *item = m_notebook.selectedNode())
            appendBranch(item, list);
        break;
    case TfrmExport::Scope::Notebook:
        for (QTreeWidgetItemIterator it(&m_tree); *it; ++it)
            list.append(entryOf(*it));
        break;
    }
    if (list.isEmpty())
        throw AppError(scope == TfrmExport::Scope::Note
                           ? QStringLiteral("There is no note on show to export.")
                           : QStringLiteral("There are no notes to export."));
    return list;
}

bool NotebookExport::exportTo(TfrmExport::Scope scope, TfrmExport::Format format,
                              const QString &target, bool replaceFiles)
{
    storeNoteOnShow();
    const QList<TreeEntry> chosen = entries(scope);
    const QString title = scope == TfrmExport::Scope::Notebook
        ? (m_notebook.FFileName.isEmpty() ? QStringLiteral("Notebook")
                                          : QFileInfo(m_notebook.FFileName).completeBaseName())
        : chosen.first().title;
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const NotebookXml &xml = m_notebook.FDocument;
    const ExportFiles::Replace rule {{m_notebook.FFileName}, replaceFiles};
    // The progress window is modal, so the notebook stays as it is while the worker reads it.
    return runWithProgress(
        &m_notebook.window(), QStringLiteral("Exporting %1...").arg(QFileInfo(target).fileName()),
        [&](const ExportProgress &progress) {
            const QList<ExportNote> notes = collectExportNotes(xml, chosen, today);
            switch (format) {
            case TfrmExport::Format::Html:
                FileIO::writeAtomically(target, HtmlExport::page(notes, title, progress));
                break;
            case TfrmExport::Format::HtmlFolder:
                HtmlExport::writeFolder(notes, target, title, progress, rule);
                break;
            case TfrmExport::Format::Markdown:
                MarkdownExport::write(notes, target, progress, rule);
                break;
            case TfrmExport::Format::Pdf:
                FileIO::writeAtomically(target, PdfExport::pdf(notes, title, progress));
                break;
            }
        });
}

void NotebookExport::mnuExportNotebookClick()
{
    TfrmExport form(&m_notebook.window());
    if (m_dialogs.execDialog(form) != QDialog::Accepted)
        return;
    const TfrmExport::Format format = form.format();
    QString target;
    switch (format) {
    case TfrmExport::Format::Html:
        target = m_dialogs.saveFileName(&m_notebook.window(), QStringLiteral("Export as HTML"),
                                        kHtmlFilter, QStringLiteral("html"));
        break;
    case TfrmExport::Format::HtmlFolder:
        target = m_dialogs.saveFileName(&m_notebook.window(),
                                        QStringLiteral("Export as HTML pages into a new folder"),
                                        kFolderFilter, QString());
        break;
    case TfrmExport::Format::Markdown:
        target = m_dialogs.saveFileName(&m_notebook.window(),
                                        QStringLiteral("Export as Markdown into a new folder"),
                                        kFolderFilter, QString());
        break;
    case TfrmExport::Format::Pdf:
        target = m_dialogs.saveFileName(&m_notebook.window(), QStringLiteral("Export as PDF"),
                                        kPdfFilter, QStringLiteral("pdf"));
        break;
    }
    if (!target.isEmpty())
        exportAsking(form.scope(), format, target);
}

void NotebookExport::exportAsking(TfrmExport::Scope scope, TfrmExport::Format format,
                                  const QString &target)
{
    bool done = false;
    try {
        done = exportTo(scope, format, target);
    } catch (const ExportFiles::Exists &exists) {
        const QString question
            = QStringLiteral("\"%1\" already has files of the names this export writes, such as "
                             "\"%2\".\n\nReplace them?")
                  .arg(QFileInfo(target).fileName(), QDir(target).relativeFilePath(exists.path()));
        if (!m_dialogs.askYesNo(&m_notebook.window(), question))
            return;
        done = exportTo(scope, format, target, true);
    }
    if (!done)
        m_dialogs.showMessage(&m_notebook.window(), QStringLiteral("The export was cancelled."));
}

void NotebookExport::mnuExportNotePdfClick()
{
    const QString target
        = m_dialogs.saveFileName(&m_notebook.window(), QStringLiteral("Export Note as PDF"),
                                 kPdfFilter, QStringLiteral("pdf"));
    if (!target.isEmpty())
        exportAsking(TfrmExport::Scope::Note, TfrmExport::Format::Pdf, target);
}

void NotebookExport::printNote(QPrinter &printer)
{
    const QList<TreeEntry> chosen = entries(TfrmExport::Scope::Note);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QList<ExportNote> notes = collectExportNotes(m_notebook.FDocument, chosen, today);
    PdfExport::paint(notes, chosen.first().title, printer);
}

void NotebookExport::mnuPrintClick()
{
    storeNoteOnShow();
    entries(TfrmExport::Scope::Note); // nothing on show: said before any window opens
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, &m_notebook.window());
    preview.setObjectName(QStringLiteral("dlgPrintPreview"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, [this](QPrinter *target) {
        // Called from inside the preview's own event loop, where no error may
        // escape; the note was checked above, so none is expected.
        try {
            printNote(*target);
        } catch (const std::exception &) {
        }
    });
    m_dialogs.execDialog(preview);
}
