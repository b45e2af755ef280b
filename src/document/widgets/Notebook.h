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
    void AskSaveFirst();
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
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &title, int nodeId, int icon);
    // Empties the rich text (formatted with the given first indent), picture and task list and
    // shows the rich text page.
    void emptyEditors(double firstIndent);
    // Empties the editors and forgets the note on show (after its node was deleted).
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

    QWidget &m_window;
    QTreeWidget &m_tree;
    NoteEditors &m_editors;
    Dialogs &m_dialogs;
    bool m_autoExpand = false;
};
