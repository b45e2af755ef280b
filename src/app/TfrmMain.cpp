#include "TfrmMain.h"

#include "AppError.h"
#include "Dialogs.h"
#include "ImageView.h"
#include "Notebook.h"
#include "RichTextControl.h"
#include "TaskListView.h"
#include "TreeCommands.h"
#include "TreeIcons.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QHeaderView>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmMain::TfrmMain(Dialogs &dialogs, QWidget *parent)
    : QMainWindow(parent),
      m_dialogs(dialogs),
      m_reEdit(new RichTextControl),
      m_reEditor(new RichTextControl(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kProductCaption);
    setGeometry(328, 105, 1019, 675);

    buildEditors();
    buildTreePanel();
    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->addWidget(m_panel2);
    m_splitter->addWidget(m_nbEditors);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({227, 1019 - 227});
    m_splitter->setChildrenCollapsible(false);
    setCentralWidget(m_splitter);
    statusBar();

    m_notebook = std::make_unique<Notebook>(*this, *m_tree, *this, m_dialogs);
    m_treeCommands = std::make_unique<TreeCommands>(*m_notebook, *m_tree, *this, m_dialogs);
    buildMenus();

    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this] { runCommand([this] { m_notebook->LoadSelectedNode(); }); });
    connect(m_reEdit, &RichTextControl::keyDown, this, [this] { m_notebook->FChanged = true; });
    connect(m_reEdit, &RichTextControl::clicked, this, [this] { m_notebook->FChanged = true; });

    m_timer1 = new QTimer(this);
    m_timer1->setInterval(150);
    connect(m_timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
    m_timer1->start();

    m_reEdit->clearContent();
    m_reEdit->applyDefaultFormat();
    m_reEdit->setMaxLength(999999);
    m_reEditor->setMaxLength(999999);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::buildEditors()
{
    m_reEdit->setObjectName(QStringLiteral("reEdit"));
    m_reEditor->setObjectName(QStringLiteral("reEditor"));
    m_reEditor->hide();
    m_reEditor->setReadOnly(true);
    m_reEditor->setLineWrapMode(QTextEdit::NoWrap);

    m_picture = new ImageView;
    m_picture->setObjectName(QStringLiteral("ScrollBox1"));
    m_grid = new QTableWidget(100, 26);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_tasks = new TaskListView;

    m_nbEditors = new QStackedWidget;
    m_nbEditors->setObjectName(QStringLiteral("nbEditors"));
    for (QWidget *page : {static_cast<QWidget *>(m_reEdit), static_cast<QWidget *>(m_picture),
                          static_cast<QWidget *>(m_grid), static_cast<QWidget *>(m_tasks)})
        m_nbEditors->addWidget(page);
}

void TfrmMain::buildTreePanel()
{
    m_panel2 = new QWidget;
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    m_treeToolBar = new QToolBar;
    m_treeToolBar->setObjectName(QStringLiteral("ToolBar4"));
    m_treeToolBar->setIconSize(QSize(22, 22));
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("tvNotesMaster"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setRootIsDecorated(true);
    m_tree->setIconSize(QSize(22, 22));
    m_tree->setUniformRowHeights(true);
    m_tree->setStyleSheet(QStringLiteral("QTreeView::item { height: 22px; }"));
    auto *layout = new QVBoxLayout(m_panel2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_treeToolBar);
    layout->addWidget(m_tree);
    m_panel2->resize(227, m_panel2->height());
}

QAction *TfrmMain::addCommand(QMenu *menu, const QString &objectName, const QString &text,
                              const QKeySequence &key, const std::function<void()> &handler)
{
    auto *action = new QAction(text, this);
    action->setObjectName(objectName);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, handler] { runCommand(handler); });
    if (menu)
        menu->addAction(action);
    else
        addAction(action);
    return action;
}

void TfrmMain::buildMenus()
{
    Notebook &nb = *m_notebook;
    TreeCommands &tree = *m_treeCommands;
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    addCommand(file, QStringLiteral("MenuItem11"), QStringLiteral("&New"), {},
               [&nb] { nb.MenuItem11Click(); });
    addCommand(file, QStringLiteral("btnOpen"), QStringLiteral("&Open"), {},
               [&nb] { nb.btnOpenClick(); });
    addCommand(file, QStringLiteral("btnSave"), QStringLiteral("&Save"),
               QKeySequence(Qt::CTRL | Qt::Key_S), [&nb] { nb.btnSaveClick(); });
    addCommand(file, QStringLiteral("MenuItem17"), QStringLiteral("Save &As"),
               QKeySequence(Qt::Key_F12), [&nb] { nb.MenuItem17Click(); });
    file->addSeparator();
    addCommand(file, QStringLiteral("MenuItem22"), QStringLiteral("&Exit"),
               QKeySequence(Qt::ALT | Qt::Key_F4), [this] { close(); });

    QMenu *treeMenu = menuBar()->addMenu(QStringLiteral("&Tree"));
    struct TreeCommand
    {
        const char *name;
        const char *text;
        QKeySequence key;
        void (TreeCommands::*handler)();
        bool inMenu;
        int icon;
    };
    const TreeCommand commands[] = {
        {"ToolButton3", "Add", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A),
         &TreeCommands::ToolButton3Click, true, 1},
        {"ToolButton5", "Add Root", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A),
         &TreeCommands::ToolButton5Click, true, 0},
        {"ToolButton7", "Delete", {}, &TreeCommands::ToolButton7Click, true, -1},
        {"ToolButton8", "Edit &Title", QKeySequence(Qt::CTRL | Qt::Key_T),
         &TreeCommands::ToolButton8Click, true, -1},
        {"ToolButton16", "Change Icon", {}, &TreeCommands::ToolButton16Click, false, -1},
    };
    for (const TreeCommand &command : commands) {
        if (command.inMenu && QByteArray(command.name) == "ToolButton7")
            treeMenu->addSeparator();
        if (command.inMenu && QByteArray(command.name) == "ToolButton8")
            treeMenu->addSeparator();
        const auto handler = command.handler;
        QAction *action = addCommand(command.inMenu ? treeMenu : nullptr,
                                     QString::fromLatin1(command.name),
                                     QString::fromLatin1(command.text), command.key,
                                     [&tree, handler] { (tree.*handler)(); });
        action->setToolTip(action->text().remove(u'&'));
        m_treeToolBar->addAction(action);
    }
    // Theme icons where the desktop has them; otherwise pictures from the tree's own icon set.
    const std::pair<const char *, std::pair<const char *, int>> icons[] = {
        {"ToolButton3", {"document-new", TreeIcons::Note}},
        {"ToolButton5", {"folder-new", TreeIcons::Folder}},
        {"ToolButton7", {"edit-delete", 35}},   // red cross
        {"ToolButton8", {"document-edit", 144}}, // blue pencil
        {"ToolButton16", {"insert-image", 4}},  // orange star
    };
    for (const auto &[name, icon] : icons)
        action(QString::fromLatin1(name))
                ->setIcon(QIcon::fromTheme(QString::fromLatin1(icon.first),
                                           TreeIcons::icon(icon.second)));
}

QAction *TfrmMain::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

void TfrmMain::runCommand(const std::function<void()> &command)
{
    try {
        command();
    } catch (const AppError &error) {
        m_dialogs.showError(this, error.message());
    } catch (const std::exception &error) {
        m_dialogs.showError(this, QString::fromLocal8Bit(error.what()));
    }
}

void TfrmMain::openFromCommandLine(const QString &path)
{
    runCommand([&] { m_notebook->OpenDocument(path); });
}

void TfrmMain::Timer1Timer()
{
    if (m_notebook->FChanged && !windowTitle().contains(u'*'))
        setWindowTitle(windowTitle() + QStringLiteral(" - *"));
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // When the user asked to save and saving failed, the window stays open: nothing is lost.
    try {
        m_notebook->AskSaveFirst();
    } catch (const AppError &error) {
        m_dialogs.showError(this, error.message());
        event->ignore();
        return;
    }
    event->accept();
}

// --- NoteEditors ---------------------------------------------------------------------------

RichTextControl &TfrmMain::richText()
{
    return *m_reEdit;
}

RichTextControl &TfrmMain::scratchText()
{
    return *m_reEditor;
}

ImageView &TfrmMain::picture()
{
    return *m_picture;
}

TaskListView &TfrmMain::taskList()
{
    return *m_tasks;
}

int TfrmMain::pageIndex() const
{
    return m_nbEditors->currentIndex();
}

void TfrmMain::setPageIndex(int page)
{
    if (page >= 0 && page < m_nbEditors->count())
        m_nbEditors->setCurrentIndex(page);
}

int TfrmMain::sheetColumnCount() const
{
    return m_grid->columnCount() + 1; // counting the row header column
}

int TfrmMain::sheetRowCount() const
{
    return m_grid->rowCount() + 1; // counting the column header row
}

void TfrmMain::clearSheet()
{
    m_grid->clearContents();
}

int TfrmMain::treePanelWidth() const
{
    return m_panel2->width();
}

void TfrmMain::setTreePanelWidth(int width)
{
    const int total = m_splitter->width();
    const int clamped = std::clamp(width, 50, std::max(50, total - 100));
    m_splitter->setSizes({clamped, std::max(100, total - clamped)});
}

void TfrmMain::applyZoom()
{
    m_reEdit->SetZoomState(1, 1);
}

void TfrmMain::reapplyPictureMode()
{
}

void TfrmMain::forgetShownTask()
{
}

QString TfrmMain::today() const
{
    return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
}
