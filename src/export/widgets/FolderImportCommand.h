#pragma once

#include <functional>

class Dialogs;
class Notebook;
class QString;
class QTreeWidgetItem;

// File > Import Folder: a folder of text, Markdown, RTF, HTML and picture files becomes a branch
// of notes below the selected note (or at the top when none is selected), named after the folder.
// The files are read on a worker thread with progress and Cancel; the notebook changes only once
// all of them were read.
class FolderImportCommand
{
public:
    FolderImportCommand(Notebook &notebook, Dialogs &dialogs);

    void mnuImportFolderClick();
    // Imports without asking for the folder. Returns the top note of the new branch, or -1 when
    // the user cancelled.
    int importFolder(const QString &folder);

    // Told of each branch imported, with the name of the step ("Import \"notes\""), so that it
    // can be undone as one.
    std::function<void(QTreeWidgetItem *, const QString &)> branchAdded;

private:
    Notebook &m_notebook;
    Dialogs &m_dialogs;
};
