#include "Notebook.h"

#include "AppError.h"
#include "BackgroundSaver.h"
#include "BackgroundTask.h"
#include "Cancelled.h"
#include "Dialogs.h"
#include "FileIO.h"
#include "ImageView.h"
#include "NoteEditors.h"
#include "NoteRecords.h"
#include "NotebookBackups.h"
#include "NotebookFile.h"
#include "RichTextControl.h"
#include "TaskListView.h"
#include "TreeIcons.h"
#include "TreeRecords.h"
#include "UserInfo.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <exception>

namespace {

constexpr int kNodeIdRole = Qt::UserRole;
constexpr int kIconIndexRole = Qt::UserRole + 1;

const QString kOpenFilter = QStringLiteral(
    "Mindquill v2 - Prime File (*.mqdPrime *.mqdprime);;Jotpad FIle (*.JPD) (*.JPD *.jpd)");
const QString kSaveFilter = QStringLiteral("Mindquill Prime File (*.mqdPrime)");

QString messageOf(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AppError &error) {
        return error.message();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("An unknown error stopped the save.");
    }
}

// The Save dialog names the file before it is saved. When that save fails, this gives the
// notebook back the name its title shows, so that no later save or start goes to a file that was
// never written.
class NameKeeper
{
public:
    explicit NameKeeper(QString &name) : m_name(name), m_kept(name) { }
    ~NameKeeper()
    {
        if (std::uncaught_exceptions() > m_exceptions)
            m_name = m_kept;
    }
    NameKeeper(const NameKeeper &) = delete;
    NameKeeper &operator=(const NameKeeper &) = delete;

private:
    QString &m_name;
    const QString m_kept;
    const int m_exceptions = std::uncaught_exceptions();
};

} // namespace

Notebook::Notebook(QWidget &window, QTreeWidget &tree, NoteEditors &editors, Dialogs &dialogs)
    : m_window(window), m_tree(tree), m_editors(editors), m_dialogs(dialogs),
      m_saver(std::make_unique<BackgroundSaver>(window))
{
    connect(&m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { onCurrentItemChanged(current); });
    connect(m_tree.selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { keepCurrentSelected(); });
}

Notebook::~Notebook() = default;

QString Notebook::untitledTitle()
{
    return kProductCaption + QStringLiteral(" - Untitled");
}

QString Notebook::GetEditorName()
{
    return UserInfo::editorName();
}

// ---------------------------------------------------------------------------------------------
// Document file

void Notebook::NewDocument()
{
    waitForSave();
    if (!AskSaveFirst())
        return;
    FFileName.clear();
    m_window.setWindowTitle(untitledTitle());
    FDocument = NotebookXml();
    {
        const QSignalBlocker quiet(&m_tree);
        m_tree.clear();
    }
    m_editors.richText().forgetNoteHistories();
    dropNoteOnShow();
    m_stamp = FileStamp();
    emit documentReplaced();
}

void Notebook::OpenDocument(const QString &fileName)
{
    // Everything that can fail with the file is done before the open notebook is touched, so a
    // file that cannot be read leaves the notebook on screen as it was.
    waitForSave();
    // Cancel, too, leaves everything as it was.
    NotebookXml document;
    FileStamp stamp;
    m_opening = true;
    const auto opened = qScopeGuard([this] { m_opening = false; });
    try {
        runCancellable(
            &m_window, QStringLiteral("Opening %1...").arg(QFileInfo(fileName).fileName()),
            [&](std::stop_token stop) { document = NotebookFile::load(fileName, stamp, stop); });
    } catch (const Cancelled &) {
        return;
    }
    const RebuiltTree tree = TreeRecords::read(document, FNextNodeId);

    m_editors.setPageIndex(0);
    FDocument = std::move(document);
    FFileName = QFileInfo(fileName).absoluteFilePath();
    m_stamp = stamp;
    showTree(tree);
    FChanged = false;
    setNamedTitle();

    // The note last on show comes back, else the first; it is loaded once. An empty notebook
    // leaves no note on show and nothing of the previous notebook in the editors.
    const pugi::xml_node settings
        = FDocument.element(QStringLiteral("Properties")).child("Settings");
    const QString lastPage = Xml::attribute(settings, "LastPage");
    QTreeWidgetItem *shown
        = settings && Xml::isInt(lastPage) ? FindNodeById(lastPage.toInt()) : nullptr;
    if (!shown)
        shown = m_tree.topLevelItem(0);
    if (shown)
        showNode(shown);
    else
        dropNoteOnShow();
    // Showing the notes stored them back unchanged: nothing is unsaved yet.
    FDocument.forgetChangesUpTo(FDocument.changeNumber());
    emit documentReplaced();
}

void Notebook::openAsUntitledCopy(const QString &fileName)
{
    if (!AskSaveFirst())
        return;
    OpenDocument(fileName);
    FFileName.clear();
    m_stamp = FileStamp();
    m_window.setWindowTitle(untitledTitle());
    FChanged = true; // it is in no file of its own until the user saves it
    emit documentReplaced();
}

void Notebook::keepReplacedFile(const QString &fileName)
{
    const QString copy
        = NotebookBackups::keptCopyPath(backupFolder, fileName, QStringLiteral("replaced"));
    if (!FileIO::copyFile(fileName, copy))
        throw AppError(QStringLiteral("\"%1\" was not replaced: no copy of it could be kept in "
                                      "\"%2\".")
                           .arg(QFileInfo(fileName).fileName(),
                                QDir::toNativeSeparators(QFileInfo(copy).path())));
}

void Notebook::adoptFileName(const QString &fileName)
{
    FFileName = QFileInfo(fileName).absoluteFilePath();
    setNamedTitle();
}

void Notebook::showDocumentTree(int noteOnShow)
{
    LoadTree();
    QTreeWidgetItem *item = FindNodeById(noteOnShow);
    if (!item && m_tree.topLevelItemCount() > 0)
        item = m_tree.topLevelItem(0);
    if (item)
        showNode(item);
    else
        dropNoteOnShow();
}

void Notebook::SaveDocument(const QString &fileName)
{
    saveAndWait(fileName, true);
}

// The copy leaves the notebook as it was: its file, title and unsaved state. Taking the tree's
// snapshot clears the changed flag, which must not make unsaved work look saved.
void Notebook::SaveDocumentCopy(const QString &fileName)
{
    waitForSave();
    const auto keepChanged = qScopeGuard([this, changed = FChanged] { FChanged = changed; });
    saveAndWait(fileName, false);
}

void Notebook::saveInBackground(bool userAsked)
{
    saveInBackground(userAsked, FFileName);
}

void Notebook::saveInBackground(bool userAsked, const QString &nameBefore)
{
    waitForSave();
    if (FCurrentNodeId != -1)
        SaveCurrentNode();
    startSave(FFileName, userAsked ? SaveKind::UserAsked : SaveKind::Automatic, true, nameBefore);
}

void Notebook::waitForSave()
{
    m_saver->wait();
}

bool Notebook::isSaving() const
{
    return m_saver->busy();
}

void Notebook::saveAndWait(const QString &fileName, bool keepsName)
{
    // A save the user's answer stopped (the file changed elsewhere, no backup possible) is no
    // save: whoever waits for it (closing, say) must not go on as if the work were on disk.
    if (!startSave(fileName, SaveKind::Waited, keepsName, FFileName))
        throw AppError(QStringLiteral("%1 was not saved.").arg(QFileInfo(fileName).fileName()));
    waitForSave();
    if (m_waitedFailure)
        std::rethrow_exception(std::exchange(m_waitedFailure, nullptr));
}

// Everything the worker needs is taken here, on the window's thread: the snapshot, the names,
// the backup settings. The window may change the notebook as soon as this returns.
bool Notebook::startSave(const QString &fileName, SaveKind kind, bool keepsName,
                         const QString &nameBefore)
{
    waitForSave();
    if (keepsName && m_stamp.exists() && fileName == m_stamp.path && confirmReplace
        && !confirmReplace())
        return false;
    int keep = keepsName ? backupCount : 0;
    if (keep > 0 && !mayGoWithoutBackup(fileName, kind))
        return false;
    if (keep > 0 && !m_backupProblem.isEmpty())
        keep = 0;
    const bool changedBefore = FChanged;
    SaveTree();
    dropRecordsOfRemovedNotes();
    FDocument.replaceElement(QStringLiteral("Properties"), [&](pugi::xml_node properties) {
        Xml::setAttribute(properties.append_child("Settings"), "LastPage", FCurrentNodeId);
        Xml::setAttribute(properties.append_child("Editor"), "LastEditor", GetEditorName());
    });
    std::shared_ptr<const NotebookSnapshot> snapshot = FDocument.snapshot();
    const quint64 changeNumber = FDocument.changeNumber();
    const QString name = QFileInfo(fileName).fileName();
    const QString folder = backupFolder;
    auto stamp = std::make_shared<FileStamp>();
    emit statusMessage(QStringLiteral("Saving %1...").arg(name));
    m_saver->start(
        QStringLiteral("Saving %1...").arg(name), kind == SaveKind::UserAsked,
        [fileName, snapshot = std::move(snapshot), keep, folder, stamp]() mutable {
            *stamp = NotebookFile::save(fileName, *snapshot, [&] {
                if (keep > 0)
                    NotebookBackups::keep(fileName, folder, keep);
            });
            snapshot.reset(); // the window may free what only this save still needed
        },
        [=](std::exception_ptr failure) {
            // Nothing of a failed save reached the file: the notebook is as unsaved as it was
            // before, and more when it changed meanwhile.
            if (failure)
                FChanged = FChanged || changedBefore;
            saveFinished(fileName, kind, keepsName, changeNumber, *stamp, failure);
            // A name chosen for this save is given up with it, so that no later save or start
            // goes to a file that was never written.
            if (failure && keepsName && FFileName == QFileInfo(fileName).absoluteFilePath())
                FFileName = nameBefore;
        });
    return true;
}

void Notebook::saveFinished(const QString &fileName, SaveKind kind, bool keepsName,
                            quint64 changeNumber, const FileStamp &stamp,
                            std::exception_ptr failure)
{
    const QString name = QFileInfo(fileName).fileName();
    if (failure) {
        emit statusMessage(QStringLiteral("Saving %1 failed").arg(name));
        emit saveFailed(fileName, messageOf(failure), kind == SaveKind::Automatic);
        if (kind == SaveKind::Waited)
            m_waitedFailure = failure;
        else if (kind == SaveKind::UserAsked)
            m_dialogs.showError(&m_window, messageOf(failure));
        return;
    }
    if (keepsName) {
        FDocument.forgetChangesUpTo(changeNumber);
        m_stamp = stamp;
        FFileName = QFileInfo(fileName).absoluteFilePath();
        setNamedTitle();
        emit saved(fileName);
    }
    emit statusMessage(QStringLiteral("Saved %1 at %2")
                           .arg(name, QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
}

// Before a save replaces a file whose backup cannot be kept (a full or missing data folder), the
// user is asked once whether to save without it; an autosave goes on without it and says so.
bool Notebook::mayGoWithoutBackup(const QString &fileName, SaveKind kind)
{
    const QString why = NotebookBackups::whyNoBackup(fileName, backupFolder);
    if (why.isEmpty()) {
        m_backupProblem.clear();
        return true;
    }
    if (!m_backupProblem.isEmpty())
        return true; // asked already; the answer holds until backups work again
    if (kind == SaveKind::Automatic) {
        emit statusMessage(
            QStringLiteral("No backup of %1 is kept: %2").arg(QFileInfo(fileName).fileName(), why));
        return false; // asked at the next save the user makes
    }
    if (!m_dialogs.askYesNo(&m_window,
                            QStringLiteral("No backup of %1 can be kept: %2.\n\nSave without a "
                                           "backup?")
                                .arg(QFileInfo(fileName).fileName(), why)))
        return false;
    m_backupProblem = why;
    return true;
}

// Records of notes that are no longer in the tree are dropped, so that deleted text does not
// linger unseen in the file.
void Notebook::dropRecordsOfRemovedNotes()
{
    QSet<int> inTree;
    for (QTreeWidgetItemIterator it(&m_tree); *it; ++it)
        inTree.insert(nodeId(*it));
    std::vector<pugi::xml_node> stale;
    for (pugi::xml_node child = FDocument.root().first_child(); child;
         child = child.next_sibling()) {
        const auto record = NoteRecords::parseName(child.name());
        if (record && !inTree.contains(record->nodeId))
            stale.push_back(child);
    }
    for (const pugi::xml_node &node : stale)
        FDocument.removeChild(node);
}

bool Notebook::AskSaveFirst()
{
    m_editors.commitPendingEdits();
    // A changed notebook is offered for saving also while untitled: Yes then asks for a name.
    if (!FChanged)
        return true;
    switch (m_dialogs.askYesNoCancel(&m_window, QStringLiteral("Would you like to save first?"))) {
    case Dialogs::Answer::Cancel:
        return false;
    case Dialogs::Answer::No:
        return true;
    case Dialogs::Answer::Yes:
        break;
    }
    const NameKeeper keeper(FFileName);
    if (FFileName.isEmpty() && !chooseFileName())
        return false;
    storeNoteAndSave();
    return true;
}

void Notebook::btnOpenClick()
{
    if (!AskSaveFirst())
        return;
    const QString fileName = m_dialogs.openFileName(&m_window, QStringLiteral("Open"), kOpenFilter);
    if (!fileName.isEmpty())
        OpenDocument(fileName);
}

// What is being typed and not yet entered is part of what the user saves (not of an autosave or
// a recovery copy, which must not end the typing).
void Notebook::btnSaveClick()
{
    m_editors.commitPendingEdits();
    const QString nameBefore = FFileName;
    const NameKeeper keeper(FFileName);
    if (FFileName.isEmpty() && !chooseFileName())
        return; // a cancelled Save dialog saves nothing
    saveInBackground(true, nameBefore);
}

// A cancelled Save dialog saves nothing.
void Notebook::MenuItem17Click()
{
    m_editors.commitPendingEdits();
    const QString nameBefore = FFileName;
    const NameKeeper keeper(FFileName);
    if (chooseFileName())
        saveInBackground(true, nameBefore);
}

bool Notebook::chooseFileName()
{
    const QString chosen = m_dialogs.saveFileName(&m_window, QStringLiteral("Save File"),
                                                  kSaveFilter, QStringLiteral("mqdPrime"));
    if (chosen.isEmpty())
        return false;
    FFileName = QFileInfo(chosen).absoluteFilePath();
    return true;
}

void Notebook::storeNoteAndSave()
{
    if (FCurrentNodeId != -1)
        SaveCurrentNode();
    SaveDocument(FFileName);
}

void Notebook::setNamedTitle()
{
    m_window.setWindowTitle(kProductCaption + QStringLiteral(" - [")
                            + QFileInfo(FFileName).fileName() + u']');
    emit fileNamed(FFileName);
}

// ---------------------------------------------------------------------------------------------
// Note tree

int Notebook::nodeId(const QTreeWidgetItem *item)
{
    return item->data(0, kNodeIdRole).toInt();
}

void Notebook::setNodeId(QTreeWidgetItem *item, int nodeId)
{
    item->setData(0, kNodeIdRole, nodeId);
}

int Notebook::iconIndex(const QTreeWidgetItem *item)
{
    return item->data(0, kIconIndexRole).toInt();
}

void Notebook::setIconIndex(QTreeWidgetItem *item, int index)
{
    item->setData(0, kIconIndexRole, index);
    item->setIcon(0, TreeIcons::icon(index));
}

QTreeWidgetItem *Notebook::selectedNode() const
{
    const QList<QTreeWidgetItem *> selected = m_tree.selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void Notebook::selectNode(QTreeWidgetItem *item)
{
    const QScopedValueRollback inCode(m_selectingInCode, true);
    m_tree.setCurrentItem(item);
    if (item)
        item->setSelected(true);
}

void Notebook::showNode(QTreeWidgetItem *item)
{
    selectNode(item);
    LoadSelectedNode();
}

void Notebook::contentChanged()
{
    if (!isFillingEditors())
        FChanged = true;
}

QTreeWidgetItem *Notebook::addNode(QTreeWidgetItem *parent, const QString &title, int id, int icon)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, title);
    item->setToolTip(0, title);
    setNodeId(item, id);
    setIconIndex(item, icon);
    if (parent)
        parent->addChild(item);
    else
        m_tree.addTopLevelItem(item);
    return item;
}

QList<TreeEntry> Notebook::treeEntries() const
{
    QList<TreeEntry> entries;
    QHash<const QTreeWidgetItem *, int> levels; // the iterator meets every parent first
    for (QTreeWidgetItemIterator it(&m_tree); *it; ++it) {
        const QTreeWidgetItem *item = *it;
        TreeEntry entry;
        entry.title = item->text(0);
        entry.level = item->parent() ? levels.value(item->parent()) + 1 : 0;
        levels.insert(item, entry.level);
        entry.nodeId = nodeId(item);
        entry.iconIndex = iconIndex(item);
        entry.ownerId = item->parent() ? nodeId(item->parent()) : 0;
        entries.append(entry);
    }
    return entries;
}

void Notebook::SaveTree()
{
    // A snapshot that cannot be taken leaves the document's last "Tree" element in place.
    try {
        TreeRecords::write(FDocument, FNextNodeId, treeEntries());
    } catch (...) {
    }
    FChanged = false;
}

void Notebook::LoadTree()
{
    RebuiltTree tree;
    try {
        tree = TreeRecords::read(FDocument, FNextNodeId);
    } catch (...) {
        m_tree.clear();
        FCurrentNodeId = -1;
        throw;
    }
    showTree(tree);
}

void Notebook::showTree(const RebuiltTree &tree)
{
    m_autoExpand = true;
    {
        const QSignalBlocker quiet(&m_tree);
        m_tree.clear();
    }
    FCurrentNodeId = -1;
    m_editors.richText().forgetNoteHistories(); // note ids start again in another notebook
    if (!tree.hasTreeElement) {
        m_dialogs.showMessage(&m_window, QStringLiteral("Error with file"));
        return;
    }
    if (!tree.hasSettings) {
        FChanged = false;
        return;
    }
    FNextNodeId = tree.nextNodeId;
    std::vector<QTreeWidgetItem *> items(tree.nodes.size());
    QList<QTreeWidgetItem *> topLevel;
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        const RebuiltNode &node = tree.nodes[i];
        auto *item = new QTreeWidgetItem;
        item->setText(0, node.title);
        item->setToolTip(0, node.title);
        setNodeId(item, node.nodeId);
        setIconIndex(item, node.iconIndex);
        items[i] = item;
        if (node.parent < 0)
            topLevel.append(item);
        else
            items[static_cast<size_t>(node.parent)]->addChild(item);
    }
    m_tree.addTopLevelItems(topLevel);
    FChanged = false;
}

QTreeWidgetItem *Notebook::FindNodeById(int id) const
{
    QTreeWidgetItem *found = nullptr;
    for (QTreeWidgetItemIterator it(&m_tree); *it; ++it) {
        if (nodeId(*it) == id)
            found = *it;
    }
    return found;
}

void Notebook::tvNotesMasterChange()
{
    for (QTreeWidgetItemIterator it(&m_tree); *it; ++it) {
        QTreeWidgetItem *item = *it;
        if (iconIndex(item) <= 2) {
            const int automatic = item->childCount() > 0 ? 0 : 1;
            if (iconIndex(item) != automatic)
                setIconIndex(item, automatic);
        }
    }
}

void Notebook::onCurrentItemChanged(QTreeWidgetItem *current)
{
    if (current && m_autoExpand)
        current->setExpanded(true);
    tvNotesMasterChange();
    if (current && !m_selectingInCode) {
        // A mouse press makes the node current before it selects it: the note shown is the
        // selected one, so the selection follows at once.
        {
            const QScopedValueRollback inCode(m_selectingInCode, true);
            m_tree.setCurrentItem(current, 0, QItemSelectionModel::ClearAndSelect);
        }
        emit nodeChosen();
    }
}

// The highlighted node is the note on show: a click beside the nodes does not take the
// highlight away.
void Notebook::keepCurrentSelected()
{
    QTreeWidgetItem *current = m_tree.currentItem();
    if (current && !m_selectingInCode && m_tree.selectedItems().isEmpty()) {
        const QScopedValueRollback inCode(m_selectingInCode, true);
        current->setSelected(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Note records

void Notebook::SaveCurrentNode()
{
    const int id = FCurrentNodeId;
    NoteRecords::writeNote(FDocument, id, m_editors.richText().rtf());
    NoteRecords::writePicture(FDocument, id, m_editors.picture().jpegBytes());
    NoteSettingsRecord settings;
    settings.pageIndex = m_editors.pageIndex();
    settings.colCount = m_editors.sheetColumnCount();
    settings.rowCount = m_editors.sheetRowCount();
    settings.taskCount = m_editors.taskList().taskCount();
    settings.editor = GetEditorName();
    settings.treeWidth = m_editors.treePanelWidth();
    NoteRecords::writeSettings(FDocument, id, settings);
    NoteRecords::writeTasks(FDocument, id, m_editors.taskList().tasks());
    // The sheet is kept only while it holds something, so that an emptied sheet does not
    // come back.
    const QByteArray sheet = m_editors.sheetRecord();
    if (sheet.isEmpty())
        NoteRecords::removeSheet(FDocument, id);
    else
        NoteRecords::writeSheet(FDocument, id, sheet);
    emit noteStored(id);
}

void Notebook::LoadSelectedNode()
{
    QTreeWidgetItem *selected = selectedNode();
    if (!selected)
        return;
    RichTextControl &text = m_editors.richText();
    if (FCurrentNodeId != -1)
        SaveCurrentNode();
    const auto shown = qScopeGuard([this] { emit noteOnShowChanged(); });
    const QuietEditors quiet(*this); // putting the text aside and loading is no edit
    if (FCurrentNodeId != -1)
        text.leaveNote(FCurrentNodeId); // its text keeps its undo history for a return
    const int id = nodeId(selected);
    FCurrentNodeId = id;
    fillEditors(id);
}

void Notebook::fillEditors(int id)
{
    RichTextControl &text = m_editors.richText();
    text.clearContent();
    text.applyDefaultFormat(5);
    m_editors.picture().clearPicture();
    text.setMaxLength(999999);
    m_editors.scratchText().setMaxLength(999999);
    // The zoom is applied while the editor is empty: a changed zoom applied after loading would
    // lay out the whole note a second time. It stays with the editor's layout for new content.
    m_editors.applyZoom();
    if (const std::optional<QByteArray> rtf = NoteRecords::readNote(FDocument, id)) {
        if (!text.returnToNote(id, *rtf))
            text.loadRtf(*rtf);
    }
    if (const std::optional<QByteArray> picture = NoteRecords::readPicture(FDocument, id)) {
        m_editors.picture().scrollToTopLeft();
        if (!picture->isEmpty())
            m_editors.picture().loadBytes(*picture);
    }
    m_editors.setPageIndex(0);
    m_editors.reapplyPictureMode();

    int taskCount = 0;
    const pugi::xml_node settings = FDocument.element(NoteRecords::name("Settings", id));
    if (settings) {
        m_editors.setPageIndex(Xml::attributeInt(settings, "PageIndex"));
        const QString treeWidth = Xml::attribute(settings, "TreeWidth");
        if (treeWidth != QLatin1String("0"))
            m_editors.setTreePanelWidth(Xml::toInt(treeWidth));
        const QString editor = Xml::attribute(settings, "Editor");
        if (editor != GetEditorName())
            m_dialogs.showMessage(
                &m_window, QStringLiteral("This Item was last edited by: \n\r[") + editor + u']');
        taskCount = Xml::attributeInt(settings, "TaskCount");
    }
    m_editors.taskList().clearTasks();
    m_editors.forgetShownTask();
    if (taskCount != 0) {
        const QString today = m_editors.today();
        for (const TaskRecord &task : NoteRecords::readTasks(FDocument, id, taskCount, today))
            m_editors.taskList().addTask(task);
    }
    if (const std::optional<QByteArray> sheet = NoteRecords::readSheet(FDocument, id))
        m_editors.loadSheetRecord(*sheet);
    else
        m_editors.clearSheet();
}

void Notebook::emptyEditors(double firstIndent)
{
    const QuietEditors quiet(*this);
    m_editors.clearSheet();
    m_editors.taskList().clearTasks();
    m_editors.forgetShownTask();
    m_editors.picture().clearPicture();
    m_editors.setPageIndex(0);
    RichTextControl &text = m_editors.richText();
    text.clearContent();
    text.applyDefaultFormat(firstIndent);
}

void Notebook::dropNoteOnShow()
{
    emptyEditors(5);
    FCurrentNodeId = -1;
    emit noteOnShowChanged();
}
