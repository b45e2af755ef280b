#pragma once

#include "TfrmExport.h"

#include <QList>
#include <QString>

class Dialogs;
class Notebook;
class QPrinter;
class QTreeWidget;
struct TreeEntry;

// The export and print commands of the File menu: Export Notebook (what and how chosen in
// TfrmExport), Export Note as PDF, and Print with a preview. The note on show is stored first,
// so what is exported is what the user sees; the export itself runs on a worker thread with
// progress and Cancel.
class NotebookExport
{
public:
    NotebookExport(Notebook &notebook, QTreeWidget &tree, Dialogs &dialogs);

    void mnuExportNotebookClick();
    void mnuExportNotePdfClick();
    void mnuPrintClick();

    // Exports without asking: what is chosen, written to target (a file, or a folder for
    // HTML pages and Markdown). False when the user cancelled in the progress window. A folder
    // export replaces files already there only with replaceFiles, and throws ExportFiles::Exists
    // otherwise, having changed nothing.
    bool exportTo(TfrmExport::Scope scope, TfrmExport::Format format, const QString &target,
                  bool replaceFiles = false);
    // The note on show as the print preview shows it.
    void printNote(QPrinter &printer);

private:
    // exportTo, asking first whether files already in a folder may be replaced.
    void exportAsking(TfrmExport::Scope scope, TfrmExport::Format format, const QString &target);
    QList<TreeEntry> entries(TfrmExport::Scope scope) const;
    void storeNoteOnShow();

    Notebook &m_notebook;
    QTreeWidget &m_tree;
    Dialogs &m_dialogs;
};
