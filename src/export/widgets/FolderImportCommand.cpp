#include "FolderImportCommand.h"

#include "AppError.h"
#include "Dialogs.h"
#include "FolderImport.h"
#include "Notebook.h"
#include "ProgressTask.h"

#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>

#include <limits>

FolderImportCommand::FolderImportCommand(Notebook &notebook, Dialogs &dialogs)
    : m_notebook(notebook), m_dialogs(dialogs)
{
}

void FolderImportCommand::mnuImportFolderClick()
{
    const QString folder
        = m_dialogs.existingFolder(&m_notebook.window(), QStringLiteral("Import Folder"));
    if (!folder.isEmpty() && importFolder(folder) < 0)
        m_dialogs.showMessage(&m_notebook.window(), QStringLiteral("The import was cancelled."));
}

int FolderImportCommand::importFolder(const QString &folder)
{
    QList<FolderImport::ImportedNote> notes;
    QStringList skipped;
    const bool done = runWithProgress(
        &m_notebook.window(), QStringLiteral("Importing %1...").arg(QFileInfo(folder).fileName()),
        [&](const ExportProgress &progress) {
            notes = FolderImport::read(folder, progress, &skipped);
        });
    if (!done)
        return -1;
    Notebook &nb = m_notebook;
    if (std::numeric_limits<int>::max() - nb.FNextNodeId <= notes.size() + 1)
        throw AppError(QStringLiteral("The notebook has no free note ids left for the import."));
    if (nb.FCurrentNodeId != -1)
        nb.SaveCurrentNode();

    const QString editor = Notebook::GetEditorName();
    QList<QTreeWidgetItem *> atDepth;
    FolderImport::ImportedNote top;
    top.title = QFileInfo(QDir(folder).absolutePath()).fileName();
    const auto add = [&](const FolderImport::ImportedNote &note, QTreeWidgetItem *parent) {
        const int id = ++nb.FNextNodeId;
        FolderImport::writeRecords(nb.FDocument, id, note, editor);
        return nb.addNode(parent, note.title, id, -1);
    };
    QTreeWidgetItem *branch = add(top, nb.selectedNode());
    for (const FolderImport::ImportedNote &note : notes) {
        atDepth.resize(note.depth);
        QTreeWidgetItem *parent = atDepth.isEmpty() ? branch : atDepth.last();
        atDepth.append(add(note, parent));
    }
    nb.FChanged = true;
    nb.tvNotesMasterChange();
    nb.showNode(branch);
    if (branchAdded)
        branchAdded(branch, QStringLiteral("Import \"%1\"").arg(top.title));
    if (!skipped.isEmpty())
        m_dialogs.showMessage(&m_notebook.window(), FolderImport::skippedText(skipped) + u'.');
    return Notebook::nodeId(branch);
}
