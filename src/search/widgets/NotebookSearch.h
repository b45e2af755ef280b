#pragma once

#include "SearchIndex.h"

#include <QHash>
#include <QObject>

#include <atomic>
#include <memory>
#include <thread>

class NoteEditors;
class Notebook;
class QLineEdit;
class QTreeWidget;
class QWidget;
class SearchPanel;

// Search across the notebook: keeps the search index of the open notebook (built on a worker
// thread after a notebook is opened, brought up to date whenever a note is stored), runs the
// query typed into the search box above the tree and shows the results in the panel; a result
// shows its note with the match selected, and Find Next walks through the matches note by note.
class NotebookSearch : public QObject
{
    Q_OBJECT
public:
    NotebookSearch(Notebook &notebook, QTreeWidget &tree, NoteEditors &editors, QLineEdit &box,
                   SearchPanel &panel);
    ~NotebookSearch() override;

    // Index the notebook on show from scratch (after Open and New).
    void rebuild();
    bool isBuilding() const { return m_building; }
    const SearchIndex &index() const { return m_index; }

    // Search Notebook: the panel shown and the search box ready for a query.
    void activate();
    void runSearch();
    void showHit(int row);
    void findNext(); // F3

signals:
    void panelWanted(); // the results panel should be shown
    void indexReady(); // a build has finished (tests and the status line wait for it)

private:
    void noteStored(int nodeId);
    void finishBuild(int generation, SearchIndex index);
    void stopBuild();
    void selectMatch(const SearchHit &hit);
    bool selectNextInEditor(const SearchHit &hit);
    QString statusText(int notes, int matches) const;

    Notebook &m_notebook;
    QTreeWidget &m_tree;
    NoteEditors &m_editors;
    QLineEdit &m_box;
    SearchPanel &m_panel;
    SearchIndex m_index;
    QHash<int, IndexedNote> m_storedWhileBuilding;
    bool m_building = false;
    int m_generation = 0;
    int m_buildTotal = 0;
    int m_buildDone = 0;
    int m_shownRow = -1;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::thread m_worker;
};
