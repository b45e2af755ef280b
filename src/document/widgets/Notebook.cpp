#include "Notebook.h"

#include "AppError.h"
#include "BackgroundTask.h"
#include "Dialogs.h"
#include "ImageView.h"
#include "NoteEditors.h"
#include "NoteRecords.h"
#include "NotebookFile.h"
#include "RichTextControl.h"
#include "TaskListView.h"
#include "TreeIcons.h"
#include "TreeRecords.h"
#include "UserInfo.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

constexpr int kNodeIdRole = Qt::UserRole;
constexpr int kIconIndexRole = Qt::UserRole + 1;

const QString kOpenFilter = QStringLiteral(
    "Mindquill v2 - Prime File (*.mqdPrime *.mqdprime);;Jotpad FIle (*.JPD) (*.JPD *.jpd)");
const QString kSaveFilter = QStringLiteral("Mindquill Prime File (*.mqdPrime)");

} // namespace

Notebook::Notebook(QWidget &window, QTreeWidget &tree, NoteEditors &editors, Dialogs &dialogs)
    : m_window(window), m_tree(tree), m_editors(editors), m_dialogs(dialogs)
{
    connect(&m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { onCurrentItemChanged(current); });
}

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
    AskSaveFirst();
    FFileName.clear();
    m_window.setWindowTitle(untitledTitle());
    FDocument = NotebookXml();
    m_tree.clear();
    m_editors.richText().clearContent();
    m_editors.picture().clearPicture();
    m_editors.setPageIndex(0);
    FCurrentNodeId = -1;
}

void Notebook::OpenDocument(const QString &fileName)
{
    // Everything that can fail with the file is done before the open notebook is touched, so a
    // file that cannot be read leaves the notebook on screen as it was.
    NotebookXml document;
    runInBackground(&m_window, QStringLiteral("Opening %1...").arg(QFileInfo(fileName).fileName()),
                    [&] { document = NotebookFile::load(fileName); });
    const RebuiltTree tree = TreeRecords::read(document, FNextNodeId);

    m_editors.setPageIndex(0);
    FDocument = std::move(document);
    FFileName = fileName;
    showTree(tree);
    FChanged = false;
    setNamedTitle();

    if (m_tree.topLevelItemCount() > 0) {
        m_tree.setCurrentItem(m_tree.topLevelItem(0));
        LoadSelectedNode();
    }
    const pugi::xml_node settings
        = FDocument.element(QStringLiteral("Properties")).child("Settings");
    const QString lastPage = Xml::attribute(settings, "LastPage");
    if (settings && Xml::isInt(lastPage)) {
        QTreeWidgetItem *last = FindNodeById(lastPage.toInt());
        if (last) {
            m_tree.setCurrentItem(last);
        } else {
            m_tree.clearSelection();
            m_tree.setCurrentItem(nullptr);
        }
        LoadSelectedNode();
    }
}

void Notebook::SaveDocument(const QString &fileName)
{
    writeFile(fileName);
    FFileName = fileName;
    FChanged = false;
    setNamedTitle();
}

// The copy leaves the notebook as it was: its file, title and unsaved state. Taking the tree's
// snapshot clears the changed flag, which must not make unsaved work look saved.
void Notebook::SaveDocumentCopy(const QString &fileName)
{
    const auto keepChanged = qScopeGuard([this, changed = FChanged] { FChanged = changed; });
    writeFile(fileName);
}

void Notebook::writeFile(const QString &fileName)
{
    SaveTree();
    dropRecordsOfRemovedNotes();
    FDocument.replaceElement(QStringLiteral("Properties"), [&](pugi::xml_node properties) {
        Xml::setAttribute(properties.append_child("Settings"), "LastPage", FCurrentNodeId);
        Xml::setAttribute(properties.append_child("Editor"), "LastEditor", GetEditorName());
    });
    runInBackground(&m_window, QStringLiteral("Saving %1...").arg(QFileInfo(fileName).fileName()),
                    [&] { NotebookFile::save(fileName, FDocument); });
}

// Records of notes that are no longer in the tree are dropped, so that deleted text does not
// linger unseen in the file.
void Notebook::dropRecordsOfRemovedNotes()
{
    QSet<int> inTree;
    for (QTreeWidgetItemIterator it(&m_tree); *it; ++it)
        inTree.insert(nodeId(*it));
    static const QRegularExpression recordName(
        QStringLiteral("^(?:Note|Picture|Settings|Task)(-?[0-9]+)$"));
    std::vector<pugi::xml_node> stale;
    for (pugi::xml_node child = FDocument.root().first_child(); child;
         child = child.next_sibling()) {
        const QRegularExpressionMatch match = recordName.match(QString::fromUtf8(child.name()));
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const int id = match.captured(1).toInt(&ok);
        if (ok && !inTree.contains(id))
            stale.push_back(child);
    }
    for (const pugi::xml_node &node : stale)
        FDocument.root().remove_child(node);
}

void Notebook::AskSaveFirst()
{
    // A changed notebook is offered for saving also while untitled: Yes then asks for a name.
    if (!FChanged)
        return;
    if (!m_dialogs.askYesNo(&m_window, QStringLiteral("Would you like to save first?")))
        return;
    if (FFileName.isEmpty() && !chooseFileName())
        return;
    storeNoteAndSave();
}

void Notebook::btnOpenClick()
{
    AskSaveFirst();
    const QString fileName = m_dialogs.openFileName(&m_window, QStringLiteral("Open"), kOpenFilter);
    if (!fileName.isEmpty())
        OpenDocument(fileName);
}

void Notebook::btnSaveClick()
{
    if (FFileName.isEmpty())
        chooseFileName();
    storeNoteAndSave();
}

void Notebook::MenuItem17Click()
{
    chooseFileName(); // cancelled, the notebook is still saved under its present name
    storeNoteAndSave();
}

bool Notebook::chooseFileName()
{
    const QString chosen = m_dialogs.saveFileName(&m_window, QStringLiteral("Save File"),
                                                  kSaveFilter, QStringLiteral("mqdPrime"));
    if (chosen.isEmpty())
        return false;
    FFileName = chosen;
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
    for (QTreeWidgetItemIterator it(&m_tree); *it; ++it) {
        const QTreeWidgetItem *item = *it;
        TreeEntry entry;
        entry.title = item->text(0);
        for (const QTreeWidgetItem *up = item->parent(); up; up = up->parent())
            ++entry.level;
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
    m_tree.clear();
    FCurrentNodeId = -1;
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
}

void Notebook::LoadSelectedNode()
{
    QTreeWidgetItem *selected = selectedNode();
    if (!selected)
        return;
    if (FCurrentNodeId != -1)
        SaveCurrentNode();
    const int id = nodeId(selected);
    FCurrentNodeId = id;

    RichTextControl &text = m_editors.richText();
    text.clearContent();
    text.applyDefaultFormat(5);
    m_editors.picture().clearPicture();
    text.setMaxLength(999999);
    m_editors.scratchText().setMaxLength(999999);
    // The zoom is applied while the editor is empty: a changed zoom applied after loading would
    // lay out the whole note a second time. It stays with the editor's layout for new content.
    m_editors.applyZoom();
    if (const std::optional<QByteArray> rtf = NoteRecords::readNote(FDocument, id))
        text.loadRtf(*rtf);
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
}

void Notebook::emptyEditors(double firstIndent)
{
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
}
