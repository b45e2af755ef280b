#include "NotebookSearch.h"

#include "IndexBuilder.h"
#include "NoteEditors.h"
#include "NoteRecords.h"
#include "Notebook.h"
#include "RichTextControl.h"
#include "RtfPlainText.h"
#include "SearchPanel.h"
#include "TaskListView.h"
#include "TermFinder.h"

#include <QLineEdit>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

constexpr int kRichTextPage = 0;
constexpr int kSheetPage = 2;
constexpr int kTaskPage = 3;

// The first match of the term at or after the position from, found as the index finds it (with
// or without accents, in one paragraph or table cell); a null cursor when there is none.
QTextCursor findInDocument(QTextDocument &document, const QString &term,
                           const SearchOptions &options, int from)
{
    const TermFinder finder(term, options);
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        const int start = block.position();
        if (const auto found = finder.findIn(block.text(), std::max(0, from - start))) {
            QTextCursor cursor(&document);
            cursor.setPosition(start + int(found->first));
            cursor.setPosition(start + int(found->second), QTextCursor::KeepAnchor);
            return cursor;
        }
    }
    return {};
}

QStringList taskTexts(const QList<TaskRecord> &tasks)
{
    QStringList texts;
    for (const TaskRecord &task : tasks) {
        if (!task.caption.isEmpty())
            texts.append(task.caption);
        const QString notes = task.subItems.value(3);
        if (!notes.isEmpty())
            texts.append(notes);
    }
    return texts;
}

QString treePath(const QTreeWidgetItem *item)
{
    QStringList parts;
    for (const QTreeWidgetItem *up = item->parent(); up; up = up->parent())
        parts.prepend(up->text(0));
    return parts.join(QStringLiteral(" / "));
}

} // namespace

NotebookSearch::NotebookSearch(Notebook &notebook, QTreeWidget &tree, NoteEditors &editors,
                               QLineEdit &box, SearchPanel &panel)
    : m_notebook(notebook), m_tree(tree), m_editors(editors), m_box(box), m_panel(panel)
{
    connect(&m_notebook, &Notebook::noteStored, this, &NotebookSearch::noteStored);
    connect(&m_notebook, &Notebook::documentReplaced, this, &NotebookSearch::rebuild);
    connect(&m_box, &QLineEdit::textChanged, this, [this] {
        emit panelWanted();
        runSearch();
    });
    connect(&m_box, &QLineEdit::returnPressed, this, &NotebookSearch::findNext);
    connect(&m_panel, &SearchPanel::optionsChanged, this, &NotebookSearch::runSearch);
    connect(&m_panel, &SearchPanel::hitActivated, this, &NotebookSearch::showHit);
}

NotebookSearch::~NotebookSearch()
{
    stopBuild();
}

void NotebookSearch::stopBuild()
{
    if (m_cancel)
        m_cancel->store(true);
    if (m_worker.joinable())
        m_worker.join();
    m_building = false;
}

void NotebookSearch::rebuild()
{
    stopBuild();
    QSet<int> ids;
    for (QTreeWidgetItemIterator it(&m_tree); *it; ++it)
        ids.insert(Notebook::nodeId(*it));
    // Copied now, on the window's thread; everything else happens on the worker.
    std::vector<NoteSource> sources = IndexBuilder::snapshot(m_notebook.FDocument, ids);
    m_index = SearchIndex();
    m_storedWhileBuilding.clear();
    m_building = true;
    m_buildTotal = int(sources.size());
    m_buildDone = 0;
    const int generation = ++m_generation;
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_worker = std::thread([this, generation, cancel = m_cancel, sources = std::move(sources)] {
        SearchIndex built = IndexBuilder::build(sources, *cancel, [&](int done) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, done] {
                    if (generation == m_generation && m_building) {
                        m_buildDone = done;
                        runSearch();
                    }
                },
                Qt::QueuedConnection);
        });
        auto result = std::make_shared<SearchIndex>(std::move(built));
        QMetaObject::invokeMethod(
            this, [this, generation, result] { finishBuild(generation, std::move(*result)); },
            Qt::QueuedConnection);
    });
    runSearch();
}

void NotebookSearch::finishBuild(int generation, SearchIndex index)
{
    if (generation != m_generation)
        return;
    if (m_worker.joinable())
        m_worker.join();
    m_index = std::move(index);
    // Notes stored while the worker read the snapshot are newer than what it read.
    for (auto it = m_storedWhileBuilding.begin(); it != m_storedWhileBuilding.end(); ++it)
        m_index.setNote(it.key(), std::move(it.value()));
    m_storedWhileBuilding.clear();
    m_building = false;
    runSearch();
    emit indexReady();
}

// The editors hold the note as it is now, whether stored yet or not.
void NotebookSearch::noteStored(int nodeId)
{
    const QByteArray sheet
        = NoteRecords::readSheet(m_notebook.FDocument, nodeId).value_or(QByteArray());
    IndexedNote note = IndexedNote::make(
        rtf::plainText(*m_editors.richText().document()), taskTexts(m_editors.taskList().tasks()),
        sheet.isEmpty() ? QStringList() : IndexBuilder::sheetCells(sheet));
    if (m_building)
        m_storedWhileBuilding.insert(nodeId, std::move(note));
    else
        m_index.setNote(nodeId, std::move(note));
}

void NotebookSearch::activate()
{
    emit panelWanted();
    m_box.setFocus(Qt::ShortcutFocusReason);
    m_box.selectAll();
}

QString NotebookSearch::statusText(int notes, int matches) const
{
    QString text = notes == 1 ? QStringLiteral("1 note") : QStringLiteral("%1 notes").arg(notes);
    text
        += matches == 1 ? QStringLiteral(", 1 match") : QStringLiteral(", %1 matches").arg(matches);
    if (m_building)
        text += QStringLiteral(" (indexing: %1 of %2 notes read)")
                    .arg(m_buildDone)
                    .arg(m_buildTotal);
    return text;
}

void NotebookSearch::runSearch()
{
    const SearchQuery query = SearchQuery::parse(m_box.text(), m_panel.options());
    m_shownRow = -1;
    if (query.isEmpty()) {
        m_panel.showHits({}, {});
        m_panel.setStatus(m_building ? QStringLiteral("Indexing the notebook…") : QString());
        return;
    }
    // The note on show is searched as it is now, not as it was last stored.
    if (m_notebook.FCurrentNodeId != -1)
        noteStored(m_notebook.FCurrentNodeId);
    QList<NoteTitle> titles;
    QHash<int, const QTreeWidgetItem *> items;
    for (QTreeWidgetItemIterator it(&m_tree); *it; ++it) {
        const int id = Notebook::nodeId(*it);
        titles.append({id, (*it)->text(0)});
        items.insert(id, *it);
    }
    const QList<SearchHit> hits = m_index.search(query, titles);
    QStringList paths;
    int matches = 0;
    for (const SearchHit &hit : hits) {
        paths.append(treePath(items.value(hit.nodeId)));
        matches += hit.count;
    }
    m_panel.showHits(hits, paths);
    m_panel.setStatus(statusText(int(hits.size()), matches));
}

void NotebookSearch::showHit(int row)
{
    if (row < 0 || row >= m_panel.hitCount())
        return;
    const SearchHit hit = m_panel.hit(row);
    QTreeWidgetItem *item = m_notebook.FindNodeById(hit.nodeId);
    if (!item) { // deleted since the search ran
        runSearch();
        return;
    }
    m_panel.setCurrentRow(row);
    if (m_notebook.FCurrentNodeId != hit.nodeId)
        m_notebook.showNode(item);
    else
        m_notebook.selectNode(item);
    m_tree.scrollToItem(item);
    m_shownRow = row;
    selectMatch(hit);
}

void NotebookSearch::selectMatch(const SearchHit &hit)
{
    const SearchOptions options = m_panel.options();
    switch (hit.field) {
    case NoteField::Title:
        m_tree.setFocus();
        break;
    case NoteField::Text: {
        m_editors.setPageIndex(kRichTextPage);
        RichTextControl &editor = m_editors.richText();
        const QTextCursor found = findInDocument(*editor.document(), hit.term, options, 0);
        if (!found.isNull()) {
            editor.setTextCursor(found);
            editor.ensureCursorVisible();
        }
        editor.setFocus();
        break;
    }
    case NoteField::Tasks: {
        m_editors.setPageIndex(kTaskPage);
        TaskListView &tasks = m_editors.taskList();
        const TermFinder finder(hit.term, options);
        for (int i = 0; i < tasks.topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = tasks.topLevelItem(i);
            if (finder.findIn(row->text(0)) || finder.findIn(row->text(4))) {
                tasks.setCurrentItem(row);
                break;
            }
        }
        tasks.setFocus();
        break;
    }
    case NoteField::Sheet:
        m_editors.setPageIndex(kSheetPage);
        break;
    }
}

// The next match of any term after the editor's caret, selected; false when there is none.
bool NotebookSearch::selectNextInEditor(const SearchHit &hit)
{
    if (m_notebook.FCurrentNodeId != hit.nodeId || m_editors.pageIndex() != kRichTextPage)
        return false;
    const SearchQuery query = SearchQuery::parse(m_box.text(), m_panel.options());
    RichTextControl &editor = m_editors.richText();
    QTextCursor best;
    for (const QString &term : query.terms) {
        const QTextCursor found = findInDocument(*editor.document(), term, query.options,
                                                 editor.textCursor().selectionEnd());
        if (!found.isNull() && (best.isNull() || found.selectionStart() < best.selectionStart()))
            best = found;
    }
    if (best.isNull())
        return false;
    editor.setTextCursor(best);
    editor.ensureCursorVisible();
    editor.setFocus();
    return true;
}

void NotebookSearch::findNext()
{
    if (m_panel.hitCount() == 0)
        runSearch();
    const int count = m_panel.hitCount();
    if (count == 0)
        return;
    if (m_shownRow >= 0 && m_shownRow < count && selectNextInEditor(m_panel.hit(m_shownRow)))
        return;
    showHit(m_shownRow < 0 ? 0 : (m_shownRow + 1) % count);
}
