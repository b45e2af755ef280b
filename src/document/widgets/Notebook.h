#pragma once

#include "FileStamp.h"
#include "NotebookXml.h"

#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class BackgroundSaver;
class Dialogs;
class NoteEditors;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
struct RebuiltTree;
struct TreeEntry;

// The open notebook: its XML store, its file, the note tree and the note on show. Holds the
// document commands (New, Open, Save, Save As) and the storing and loading of notes.
class Notebook : public QObject
{
    Q_OBJECT
public:
    Notebook(QWidget &window, QTreeWidget &tree, NoteEditors &editors, Dialogs &dialogs);
    ~Notebook() override;

    // Document file.
    void NewDocument();
    void OpenDocument(const QString &fileName);
    void SaveDocument(const QString &fileName);
    void SaveDocumentCopy(const QString &fileName);
    // Stores the note on show and saves to FFileName on the worker thread; returns at once. Of
    // a save the user asked for (not an autosave), a progress window shows when it is slow.
    void saveInBackground(bool userAsked);
    // The same; when it fails, the notebook's name goes back to nameBefore (a name just chosen
    // in the Save dialog is given up).
    void saveInBackground(bool userAsked, const QString &nameBefore);
    // Waits for a save running in the background; the window is painted meanwhile.
    void waitForSave();
    bool isSaving() const;
    // The file as it was last opened or saved by this window.
    const FileStamp &fileStamp() const { return m_stamp; }
    void setFileStamp(const FileStamp &stamp) { m_stamp = stamp; }
    // Before a save replaces a file, this many older versions of it are kept in backupFolder
    // (a folder per notebook name is made there); 0 keeps none.
    int backupCount = 0;
    QString backupFolder;
    // Asked before a save replaces the notebook's own file; a save goes on only when it returns
    // true (the file may have been changed by another program).
    std::function<bool()> confirmReplace;
    // Opening, saving or waiting for one: no time to start other work on the notebook.
    bool isBusy() const { return m_opening || isSaving(); }
    // Opens a notebook file as an untitled notebook with unsaved changes (a backup, say).
    void openAsUntitledCopy(const QString &fileName);
    // Keeps a copy of a notebook file that another is about to replace (a new notebook made from a
    // template under its name) among the backups no count prunes; throws when it cannot.
    void keepReplacedFile(const QString &fileName);
    // Makes fileName the notebook's file, with the title that names it.
    void adoptFileName(const QString &fileName);
    // The save question; false when the user cancelled it or the Save dialog it opened, and the
    // command that asked must then stop.
    bool AskSaveFirst();
    static QString GetEditorName();

    // Note tree.
    void SaveTree();
    void LoadTree();
    QTreeWidgetItem *FindNodeById(int nodeId) const;
    void tvNotesMasterChange();

    // Note records.
    void SaveCurrentNode();
    void LoadSelectedNode();
    void btnSaveNoteClick() { SaveCurrentNode(); }

    // The tree's entries as they are shown, for the "Tree" element.
    QList<TreeEntry> treeEntries() const;
    // Shows the tree of the document's "Tree" element and the note the given id names (or the
    // first one); nothing on show is stored first.
    void showDocumentTree(int noteOnShow);

    // Command handlers.
    void MenuItem11Click() { NewDocument(); } // File > New
    void btnOpenClick();
    void btnSaveClick();
    void MenuItem17Click(); // File > Save As

    // The tree's nodes: the node id is kept as the item's state index, the icon as its image index.
    static int nodeId(const QTreeWidgetItem *item);
    static void setNodeId(QTreeWidgetItem *item, int nodeId);
    static int iconIndex(const QTreeWidgetItem *item);
    static void setIconIndex(QTreeWidgetItem *item, int index);
    QTreeWidgetItem *selectedNode() const;
    // Makes item the tree's current and selected node without loading it.
    void selectNode(QTreeWidgetItem *item);
    // Selects item and shows its note, storing the note left first.
    void showNode(QTreeWidgetItem *item);
    // True while the editors are being filled or emptied for a note: what changes in them then
    // is no change of the notebook.
    bool isFillingEditors() const { return m_fillingEditors > 0; }
    // Marks the notebook changed unless the editors are being filled.
    void contentChanged();
    // While alive, what changes in the editors is no change of the notebook.
    class QuietEditors
    {
    public:
        explicit QuietEditors(Notebook &notebook) : m_notebook(notebook)
        {
            ++notebook.m_fillingEditors;
        }
        ~QuietEditors() { --m_notebook.m_fillingEditors; }
        QuietEditors(const QuietEditors &) = delete;
        QuietEditors &operator=(const QuietEditors &) = delete;

    private:
        Notebook &m_notebook;
    };
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &title, int nodeId, int icon);
    // Empties the rich text (formatted with the given first indent), picture, task list and
    // sheet and shows the rich text page.
    void emptyEditors(double firstIndent);
    // Empties the editors and forgets the note on show: no note is on show any more.
    void dropNoteOnShow();
    QWidget &window() const { return m_window; }

    static QString untitledTitle();

signals:
    // The notebook was opened, or saved, under this file name.
    void fileNamed(const QString &fileName);

public:
    NotebookXml FDocument;
    QString FFileName;
    bool FChanged = false;
    int FCurrentNodeId = -1;
    int FNextNodeId = 0;

signals:
    // The user made another tree node current (mouse, keyboard, type-ahead): its note is to be
    // shown.
    void nodeChosen();
    // Another note, or none, is on show.
    void noteOnShowChanged();
    // The note's records were written from the editors (which still show it).
    void noteStored(int nodeId);

signals:
    // A save to fileName ended well; the notebook's changes up to that save are on disk.
    void saved(const QString &fileName);
    // A save failed with this message; automatic: an autosave, whose failure the caller reports.
    void saveFailed(const QString &fileName, const QString &message, bool automatic);
    // Words for the status bar about saving.
    void statusMessage(const QString &text);
    // New or Open put another notebook in the window (or the same file read again).
    void documentReplaced();

private:
    enum class SaveKind { Waited, UserAsked, Automatic };
    // Takes the snapshot and starts writing it to fileName. keepsName: fileName is the notebook's
    // own file, whose changed state and stamp the save settles.
    // False when no save was started (the user's answer stopped it).
    bool startSave(const QString &fileName, SaveKind kind, bool keepsName,
                   const QString &nameBefore);
    void saveAndWait(const QString &fileName, bool keepsName);
    void saveFinished(const QString &fileName, SaveKind kind, bool keepsName, quint64 changeNumber,
                      const FileStamp &stamp, std::exception_ptr failure);
    bool mayGoWithoutBackup(const QString &fileName, SaveKind kind);
    // Asks for a file name with the Save dialog; false when the user cancels.
    bool chooseFileName();
    void storeNoteAndSave();
    void showTree(const RebuiltTree &tree);
    void dropRecordsOfRemovedNotes();
    void setNamedTitle();
    void onCurrentItemChanged(QTreeWidgetItem *current);
    void keepCurrentSelected();
    void fillEditors(int id);

    QWidget &m_window;
    QTreeWidget &m_tree;
    NoteEditors &m_editors;
    Dialogs &m_dialogs;
    bool m_autoExpand = false;
    bool m_opening = false;
    std::unique_ptr<BackgroundSaver> m_saver;
    FileStamp m_stamp;
    std::exception_ptr m_waitedFailure;
    bool m_selectingInCode = false;
    int m_fillingEditors = 0;
    QString m_backupProblem; // why no backup is kept, once the user agreed to save without
};
