#pragma once

#include "NotebookXml.h"

#include <QList>
#include <QObject>
#include <QString>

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

    // Document file.
    void NewDocument();
    void OpenDocument(const QString &fileName);
    void SaveDocument(const QString &fileName);
    void SaveDocumentCopy(const QString &fileName);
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
    // Another notebook took the place of the one on show (New, Open).
    void documentReplaced();

private:
    void writeFile(const QString &fileName);
    // Asks for a file name with the Save dialog; false when the user cancels.
    bool chooseFileName();
    void storeNoteAndSave();
    void showTree(const RebuiltTree &tree);
    QList<TreeEntry> treeEntries() const;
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
    bool m_selectingInCode = false;
    int m_fillingEditors = 0;
};
