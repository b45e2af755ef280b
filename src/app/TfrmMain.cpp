#include "TfrmMain.h"

#include "AppError.h"
#include "AppIcon.h"
#include "AppPaths.h"
#include "AppTheme.h"
#include "BoilerplateCommands.h"
#include "Dialogs.h"
#include "DropDownComboBox.h"
#include "EditorWordCount.h"
#include "ExchangeCommands.h"
#include "ExternalEdit.h"
#include "FindReplace.h"
#include "FolderImportCommand.h"
#include "FormattingCommands.h"
#include "Grid.h"
#include "ImageView.h"
#include "IniFile.h"
#include "NoNoteHint.h"
#include "NoteSheet.h"
#include "NoteTree.h"
#include "Notebook.h"
#include "NotebookExport.h"
#include "NotebookGuard.h"
#include "NotebookSearch.h"
#include "OnlineSettings.h"
#include "RichTextControl.h"
#include "SheetFormatCommands.h"
#include "SheetFormatPage.h"
#include "SheetHistory.h"
#include "SpellChecker.h"
#include "StyleCommands.h"
#include "TaskCommands.h"
#include "TaskListView.h"
#include "TaskPage.h"
#include "TaskValues.h"
#include "TemplateCommands.h"
#include "TextFormatPage.h"
#include "TfrmAbout.h"
#include "TfrmSplash.h"
#include "ToolStates.h"
#include "TreeCommands.h"
#include "TreeHistory.h"
#include "TreeMoveCommands.h"
#include "WindowPlacement.h"
#include "Workbook.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

constexpr int kDesignedLeft = 328;
constexpr int kDesignedTop = 105;
constexpr int kDesignedWidth = 1019;
constexpr int kDesignedHeight = 675;

} // namespace

TfrmMain::TfrmMain(Dialogs &dialogs, QWidget *parent)
    : QMainWindow(parent), m_dialogs(dialogs), m_reEdit(new RichTextControl),
      m_reEditor(new RichTextControl(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kProductCaption);
    setWindowIcon(AppIcon::application());
    setGeometry(kDesignedLeft, kDesignedTop, kDesignedWidth, kDesignedHeight);

    buildEditors();
    buildTreePanel();
    // The editor pages, and over them the hint shown while no note is on show.
    auto *editorArea = new QWidget;
    m_editorArea = new QGridLayout(editorArea);
    m_editorArea->setContentsMargins(0, 0, 0, 0);
    m_editorArea->addWidget(m_nbEditors, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->addWidget(m_panel2);
    m_splitter->addWidget(editorArea);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({227, kDesignedWidth - 227});
    m_splitter->setChildrenCollapsible(false);

    auto *central = new QWidget;
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopPanel());
    column->addWidget(m_splitter, 1);
    setCentralWidget(central);
    buildStatusBar();

    m_notebook = std::make_unique<Notebook>(*this, *m_tree, *this, m_dialogs);
    m_guard
        = std::make_unique<NotebookGuard>(*m_notebook, m_dialogs, *this, AppPaths::dataFolder());
    connect(m_notebook.get(), &Notebook::statusMessage, m_saveState, &QLabel::setText);
    connect(m_guard.get(), &NotebookGuard::statusMessage, m_saveState, &QLabel::setText);
    m_treeCommands = std::make_unique<TreeCommands>(*m_notebook, *m_tree, *this, m_dialogs);
    m_treeHistory = std::make_unique<TreeHistory>(*m_notebook, *m_tree, *m_treeCommands);
    m_treeMoves = std::make_unique<TreeMoveCommands>(*m_notebook, *m_tree, m_treeHistory->stack());
    m_formatting = std::make_unique<FormattingCommands>(
        *m_reEdit, *m_textFormatPage, [this] { return pageIndex(); }, m_dialogs, *this);
    m_formatting->runCommand
        = [this](const std::function<void()> &handler) { runCommand(handler); };
    m_taskCommands = std::make_unique<TaskCommands>(*m_taskPage, taskButtons(), m_dialogs,
                                                    [this](bool) { refreshToolStates(); });
    createTextTools();
    m_sheetCommands = std::make_unique<SheetFormatCommands>(*m_grid, *m_sheetFormatPage,
                                                            *m_formatting, m_dialogs, *this);
    m_exchange = std::make_unique<ExchangeCommands>(
        *m_reEdit, *m_picture, *m_grid, [this] { return pageIndex(); }, m_dialogs, *this);
    m_exchange->markChanged = [this] { m_notebook->FChanged = true; };
    m_externalEdit = std::make_unique<ExternalEdit>(*m_reEdit, *this);
    m_findReplace = std::make_unique<FindReplace>(*m_reEdit, m_dialogs, *this);
    m_findReplace->runCommand = m_formatting->runCommand;
    m_findReplace->markChanged = [this] { m_notebook->FChanged = true; };
    m_spelling->markChanged = m_findReplace->markChanged;
    m_findReplace->statusNote = [this](const QString &note) { m_statusPanels[2]->setText(note); };
    connect(m_reEdit, &RichTextControl::linkActivated, this, [this](const QString &address) {
        if (!RichTextControl::isOpenableLink(address))
            m_dialogs.showError(this,
                                tr("The link \"%1\" is not opened: only web (http, https), "
                                   "mail (mailto) and file addresses are.")
                                    .arg(address));
        else if (!AppPaths::openWithDesktop(address))
            m_dialogs.showError(this, tr("The link could not be opened: %1").arg(address));
    });
    m_dialogs.notebookFolder = [this] {
        const QString file = m_notebook->FFileName;
        return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
    };
    m_noteSheet = std::make_unique<NoteSheet>(*m_grid);
    buildSearch();
    m_export = std::make_unique<NotebookExport>(*m_notebook, *m_tree, m_dialogs);
    m_folderImport = std::make_unique<FolderImportCommand>(*m_notebook, m_dialogs);
    m_folderImport->branchAdded = [this](QTreeWidgetItem *branch, const QString &text) {
        m_treeHistory->branchAdded(branch, text);
    };
    buildMenus();
    connectToolButtons();
    m_editorArea->addWidget(new NoNoteHint(*action(QStringLiteral("ToolButton3"))), 0, 0,
                            Qt::AlignCenter);
    m_toolStates = std::make_unique<ToolStates>(*this);

    // Any change of the tree's current node shows that node's note, once.
    connect(m_notebook.get(), &Notebook::nodeChosen, this,
            [this] { runCommand([this] { m_notebook->LoadSelectedNode(); }); });
    connect(m_notebook.get(), &Notebook::noteOnShowChanged, this, &TfrmMain::refreshToolStates);
    // Undo and Redo follow the keyboard between the tree and the text at once: a Ctrl+Z right
    // after a click into the tree must not find the text's disabled Undo.
    // A focus that goes nowhere is left alone: it comes from a widget being taken down (the
    // about box), while the window's children cannot be searched.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now)
            refreshToolStates();
    });
    connect(&m_grid->history().stack(), &QUndoStack::indexChanged, this,
            &TfrmMain::refreshToolStates);
    const auto editorTouched = [this] { m_formatting->UpdateFormatControls(); };
    connect(m_reEdit, &RichTextControl::keyDown, this, editorTouched);
    connect(m_reEdit, &RichTextControl::clicked, this, editorTouched);
    connect(m_reEdit, &RichTextControl::mouseDown, this, &TfrmMain::reEditMouseDown);
    connectContentChanges();

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(150);
    connect(m_timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
    m_timer1->start();

    const Notebook::QuietEditors quiet(*m_notebook);
    m_reEdit->clearContent();
    m_reEdit->applyDefaultFormat();
    m_reEdit->setMaxLength(999999);
    m_reEditor->setMaxLength(999999);
    refreshToolStates();
    AppTheme::keepPaperLight(*m_reEdit);
}

TfrmMain::~TfrmMain()
{
    m_dialogs.notebookFolder = nullptr; // the dialogs may outlive the window
    // Taking the widgets down moves the focus; the window is no longer there to follow it.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    disconnect(&m_grid->history().stack(), nullptr, this, nullptr);
}

// The notebook is changed when the content of an editor changes: the rich text document, the
// task rows, the sheet's cells and sizes, the picture. Moving the caret, clicking or selecting
// changes nothing.
void TfrmMain::connectContentChanges()
{
    // Connected to the notebook, so that nothing reaches it while the window takes its editors
    // down after it.
    Notebook *nb = m_notebook.get();
    const auto changed = &Notebook::contentChanged;
    connect(m_reEdit, &QTextEdit::textChanged, nb, changed);
    QAbstractItemModel *tasks = m_tasks->model();
    connect(tasks, &QAbstractItemModel::dataChanged, nb, changed);
    connect(tasks, &QAbstractItemModel::rowsInserted, nb, changed);
    connect(tasks, &QAbstractItemModel::rowsRemoved, nb, changed);
    connect(tasks, &QAbstractItemModel::modelReset, nb, changed);
    connect(&m_grid->workbook(), &Workbook::changed, nb, changed);
    connect(m_grid, &Grid::sizesChanged, nb, changed);
    connect(m_picture, &ImageView::pictureChanged, nb, changed);
}

void TfrmMain::refreshToolStates()
{
    m_toolStates->apply(pageIndex(), m_notebook->FCurrentNodeId != -1, m_taskCommands->isTiming());
    // Undo and Redo act on the tree while it has the keyboard, else on the page on show.
    const QTextDocument &text = *m_reEdit->document();
    const bool onTree = treeHasFocus();
    if (pageIndex() == 0 && !onTree) {
        m_toolStates->applyHistory(text.isUndoAvailable(), text.isRedoAvailable());
        return;
    }
    const QUndoStack &history
        = pageIndex() == 2 && !onTree ? m_grid->history().stack() : m_treeHistory->stack();
    m_toolStates->applyHistory(history.canUndo(), history.canRedo());
}

// Paragraph styles, boilerplates and templates.
void TfrmMain::createTextTools()
{
    m_styles = std::make_unique<StyleCommands>(
        *m_reEdit, *findChild<QListWidget *>(QStringLiteral("lvStyles")), m_dialogs, *this,
        [] { return AppPaths::settingsFile(); });
    m_boilerplates = std::make_unique<BoilerplateCommands>(
        *m_reEdit, *findChild<DropDownComboBox *>(QStringLiteral("cboBoilerPlates")), m_dialogs,
        *this, ContentFolders::beside(QStringLiteral("Boilerplates/")),
        [this] { return m_notebook->FFileName; });
    Notebook &nb = *m_notebook;
    m_templates = std::make_unique<TemplateCommands>(
        *this, *findChild<QWidget *>(QStringLiteral("btnNew")), m_dialogs,
        ContentFolders::beside(QStringLiteral("Templates/")),
        TemplateNotebook {[&nb] { nb.NewDocument(); }, [&nb] { return nb.AskSaveFirst(); },
                          [&nb](const QString &file) { nb.OpenDocument(file); },
                          [&nb](const QString &file) { nb.SaveDocumentCopy(file); },
                          [&nb](const QString &file) { nb.keepReplacedFile(file); }});
}

void TfrmMain::connectToolButtons()
{
    const auto onClick = [this](const char *name, const std::function<void()> &handler) {
        auto *button = findChild<QToolButton *>(QString::fromLatin1(name));
        connect(button, &QToolButton::clicked, this, [this, handler] { runCommand(handler); });
    };
    Notebook &nb = *m_notebook;
    FormattingCommands &fmt = *m_formatting;
    onClick("btnNew", [this] { m_templates->btnNewClick(); });
    onClick("btnOpen", [&nb] { nb.btnOpenClick(); });
    onClick("btnSave", [&nb] { nb.btnSaveClick(); });
    onClick("ToolButton12", [this] { ToolButton12Click(); });
    TaskCommands &tasks = *m_taskCommands;
    onClick("btnTaskAdd", [&tasks] { tasks.BitBtn1Click(); });
    onClick("btnTaskDelete", [&tasks] { tasks.BitBtn2Click(); });
    onClick("btnTaskEdit", [&tasks] { tasks.BitBtn3Click(); });
    onClick("btnStartTask", [&tasks] { tasks.btnStartTaskClick(); });
    onClick("btnStopTask", [&tasks] { tasks.btnStopTaskClick(); });
    connect(m_tasks, &TaskListView::listClicked, this,
            [this, &tasks] { runCommand([&tasks] { tasks.lvTasksClick(); }); });
    onClick("btnExport1", [this] { m_exchange->btnExport1Click(); });
    onClick("btnImport1", [this] { m_exchange->btnImport1Click(); });
    onClick("btnStartExternalEdit1", [this] { m_externalEdit->btnStartExternalEdit1Click(); });
    onClick("btnCut", [&fmt] { fmt.btnCutClick(); });
    onClick("btnCopy", [&fmt] { fmt.btnCopyClick(); });
    onClick("btnPaste", [&fmt] { fmt.btnPasteClick(); });
    onClick("btnUndo", [this] { historyStep(true); });
    onClick("btnRedo", [this] { historyStep(false); });
    onClick("btnSaveAsBoiler", [this] { m_boilerplates->btnExport2Click(); });
    onClick("ToolButton24", [this] { m_styles->ToolButton24Click(); });
    onClick("ToolButton25", [this] { m_styles->ToolButton25Click(); });
    connect(findChild<QListWidget *>(QStringLiteral("lvStyles")), &QListWidget::itemClicked, this,
            [this] { runCommand([this] { m_styles->lvStylesClick(); }); });
    auto *boilerplates = findChild<DropDownComboBox *>(QStringLiteral("cboBoilerPlates"));
    connect(boilerplates, &DropDownComboBox::dropDown, this,
            [this] { runCommand([this] { m_boilerplates->cboBoilerPlatesDropDown(); }); });
    connect(boilerplates, &QComboBox::activated, this, [this](int index) {
        runCommand([this, index] {
            // The note's whole text was replaced: closing must offer to save it.
            if (m_boilerplates->cboBoilerPlatesChange(index))
                m_notebook->FChanged = true;
        });
    });
    onClick("btnFind", [this] { m_findReplace->ToolButton86Click(); });
    onClick("btnSearchReplace1", [this] { m_findReplace->btnSearchReplaceClick(); });
    onClick("btnSpell", [this] { m_spelling->actSpellExecute(); });
    auto *zoom = findChild<QToolButton *>(QStringLiteral("btnZoom"));
    zoom->setMenu(m_formatting->popZoom());
    zoom->setPopupMode(QToolButton::InstantPopup);
    connect(m_chkProp, &QToolButton::toggled, this, [this] { reapplyPictureMode(); });
}

// ---------------------------------------------------------------------------------------------
// Start and stop

void TfrmMain::FormCreate(const StartOptions &options)
{
    FAppDataDir = AppPaths::dataFolder();
    AppPaths::ensureDataFolder();
    AppPaths::copyDefaultSettingsIfMissing();

    m_splash = std::make_unique<TfrmSplash>();
    m_splash->show();
    m_splash->setStatusText(QStringLiteral("Loading settings..."));
    QApplication::processEvents();
    // The word list is read while the splash window waits.
    m_spelling->beginLoadDictionary();
    QThread::msleep(static_cast<unsigned long>(std::max(0, options.splashWaitMs)));
    runCommand([this] { m_spelling->endLoadDictionary(); });

    m_formatting->FFormatEventsEnabled = true;
    QString lastProject;
    readSettings(lastProject);
    m_notebook->FChanged = false;
    {
        const Notebook::QuietEditors quiet(*m_notebook);
        m_reEdit->clearContent();
        m_reEdit->applyDefaultFormat();
    }
    m_reEdit->setMaxLength(999999);
    m_reEditor->setMaxLength(999999);
    m_notebook->FDocument = NotebookXml();
    m_notebook->FCurrentNodeId = -1;
    m_textFormatPage->fillFonts();
    m_sheetFormatPage->fillFonts();

    // A recovery copy left by a crash comes first; restoring it opens its notebook. The splash
    // window stays above every other window: no question may go up beneath it.
    hideSplash();
    bool recovered = false;
    runCommand([&] { recovered = m_guard->offerRecovery(); });
    if (!recovered && !options.arguments.isEmpty()) {
        openFromCommandLine(options.arguments.first());
    } else if (!recovered && !lastProject.isEmpty() && QFileInfo(lastProject).isFile()) {
        if (m_dialogs.askYesNo(this,
                               QStringLiteral("Would you load previously worked on project?")))
            openFromCommandLine(lastProject);
    }
    reapplyPictureMode();
    hideSplash();
    m_styles->LoadStyleList();
    m_sheetFormatPage->setBorderTags();
}

bool TfrmMain::FormClose()
{
    // When the user cancels the question, or asked to save and saving failed, the window stays
    // open: nothing is lost.
    try {
        m_notebook->waitForSave();
        if (!m_notebook->AskSaveFirst())
            return false;
    } catch (const AppError &error) {
        m_dialogs.showError(this, error.message());
        return false;
    }
    // Saved, or given up with No: the recovery copy has done its work.
    m_guard->removeRecoveryCopy();
    m_guard->forgetBase();
    try {
        writeSettings();
    } catch (const AppError &error) {
        m_dialogs.showError(this, error.message()); // the notebook is safe; the settings are not
    }
    return true;
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

void TfrmMain::readSettings(QString &lastProject)
{
    IniFile settings(AppPaths::settingsFile());
    const QRect bounds = geometry();
    const int top
        = settings.readInteger(QStringLiteral("Layout"), QStringLiteral("Top"), bounds.top());
    const int left
        = settings.readInteger(QStringLiteral("Layout"), QStringLiteral("Left"), bounds.left());
    const int width
        = settings.readInteger(QStringLiteral("Layout"), QStringLiteral("Width"), bounds.width());
    const int height
        = settings.readInteger(QStringLiteral("Layout"), QStringLiteral("Height"), bounds.height());
    const bool maximised
        = settings.readInteger(QStringLiteral("Layout"), QStringLiteral("State"), 0) == 1;
    placeWindow(left, top, width, height, maximised);
    lastProject
        = settings.readString(QStringLiteral("Files"), QStringLiteral("LastProj"), QString());
    m_chkProp->setChecked(
        settings.readBool(QStringLiteral("Settings"), QStringLiteral("Prop"), false));
    m_formatting->FZoom
        = settings.readInteger(QStringLiteral("Settings"), QStringLiteral("Zoom"), 100);
    m_guard->setAutoSaveSeconds(
        settings.readInteger(QStringLiteral("Settings"), QStringLiteral("AutoSaveSeconds"), 60));
    m_notebook->backupCount = std::max(
        0, settings.readInteger(QStringLiteral("Settings"), QStringLiteral("BackupCount"), 3));
    applyZoom();
}

// The window comes up where the settings say, but always on a screen and at a usable size.
void TfrmMain::placeWindow(int left, int top, int width, int height, bool maximised)
{
    const QScreen *screen = QGuiApplication::screenAt(QPoint(left, top));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    setGeometry(WindowPlacement::fit(left, top, width, height, available,
                                     QSize(400, 300).expandedTo(minimumSizeHint())));
    if (maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmMain::writeSettings()
{
    IniFile settings(AppPaths::settingsFile());
    if (isMaximized()) {
        settings.writeInteger(QStringLiteral("Layout"), QStringLiteral("State"), 1);
    } else {
        const QRect bounds = geometry();
        settings.writeInteger(QStringLiteral("Layout"), QStringLiteral("State"), 0);
        settings.writeInteger(QStringLiteral("Layout"), QStringLiteral("Width"), bounds.width());
        settings.writeInteger(QStringLiteral("Layout"), QStringLiteral("Height"), bounds.height());
        settings.writeInteger(QStringLiteral("Layout"), QStringLiteral("Top"), bounds.top());
        settings.writeInteger(QStringLiteral("Layout"), QStringLiteral("Left"), bounds.left());
    }
    if (!m_notebook->FFileName.isEmpty())
        settings.writeString(QStringLiteral("Files"), QStringLiteral("LastProj"),
                             m_notebook->FFileName);
    settings.writeBool(QStringLiteral("Settings"), QStringLiteral("Prop"), m_chkProp->isChecked());
    settings.writeInteger(QStringLiteral("Settings"), QStringLiteral("Zoom"), m_formatting->FZoom);
    settings.save();
}

// ---------------------------------------------------------------------------------------------
// Commands

QAction *TfrmMain::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

QString TfrmMain::statusText(int panel) const
{
    return m_statusPanels[std::clamp(panel, 0, 3)]->text();
}

void TfrmMain::runCommand(const std::function<void()> &command)
{
    try {
        command();
    } catch (const AppError &error) {
        showCommandError(error.message());
    } catch (const std::exception &error) {
        showCommandError(QString::fromLocal8Bit(error.what()));
    }
    // A command may have changed the page, the note on show or the stopwatch.
    refreshToolStates();
}

void TfrmMain::showCommandError(const QString &message)
{
    hideSplash(); // a message during start-up must not open beneath the splash window
    m_dialogs.showError(this, message);
}

void TfrmMain::hideSplash()
{
    if (m_splash)
        m_splash->hide();
}

void TfrmMain::openFromCommandLine(const QString &path)
{
    // A notebook named on the command line that is not there (a stale desktop shortcut, a typing
    // error) gets one plain message, and the program starts with an empty notebook.
    // Something that is there but is no notebook file (a folder, a pipe, a device) is refused
    // by the open itself, which says what it is.
    if (!QFileInfo::exists(path)) {
        showCommandError(QStringLiteral("The notebook %1 does not exist.")
                             .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
        return;
    }
    runCommand([&] { m_notebook->OpenDocument(path); });
}

void TfrmMain::reEditMouseDown()
{
    const RichTextControl::CaretCoordinates at = m_reEdit->GetCaretCoordinates();
    m_statusPanels[0]->setText(QStringLiteral("%1 : %2").arg(at.line + 1).arg(at.column + 1));
    m_statusPanels[1]->setText(m_reEdit->GetWordAtPos(m_reEdit->selStart()));
}

void TfrmMain::Timer1Timer()
{
    static const QString kCaptions[]
        = {QStringLiteral("Text Editing"), QStringLiteral("Image Tools"),
           QStringLiteral("Sheet Editing"), QStringLiteral("Tasks")};
    const int page = pageIndex();
    m_nbFormat->setCurrentIndex(page);
    m_grpFormat->setTitle(kCaptions[page]);
    reEditMouseDown();
    m_formatting->UpdateFormatControls();
    for (int i = 0; i < 4; ++i)
        m_viewButtons[i]->setChecked(i == page);
    if (m_notebook->FChanged && !windowTitle().contains(u'*'))
        setWindowTitle(windowTitle() + QStringLiteral(" - *"));
    if (page == 2)
        m_sheetCommands->GridSelection();
    refreshToolStates();
    m_taskCommands->updateTaskButtons();
}

int TfrmMain::CountEditorWords()
{
    return ::CountEditorWords(*m_reEdit, *m_reEditor);
}

void TfrmMain::MenuItem27Click()
{
    m_dialogs.showMessage(this,
                          QStringLiteral("Current Editor File\n\r%1").arg(CountEditorWords()));
}

void TfrmMain::ToolButton12Click()
{
    switch (pageIndex()) {
    case 0:
        m_reEdit->clearAsEdit();
        break; // Undo brings the text back
    case 1:
        m_picture->clearPicture();
        break;
    case 2:
        clearSheet();
        break;
    case 3:
        m_taskCommands->clearTasks();
        break;
    default:
        break;
    }
}

void TfrmMain::btnRichClick(int page)
{
    setPageIndex(page);
}

// The help file shipped with the program: the Windows help file when there is one, else the HTML
// help we ship. Nothing is reported when it cannot be opened.
void TfrmMain::mnuHelpContentsClick()
{
    const QString base = QFileInfo(AppPaths::programFile()).completeBaseName();
    for (const QString &suffix : {QStringLiteral(".chm"), QStringLiteral(".html")}) {
        const QString help = AppPaths::shippedFile(base + suffix);
        if (QFileInfo::exists(help)) {
            AppPaths::openWithDesktop(help);
            return;
        }
    }
}

void TfrmMain::MenuItem64Click()
{
    AppPaths::openWithDesktop(OnlineSettings::homePage());
}

void TfrmMain::mnuAboutClick()
{
    TfrmAbout about(m_dialogs, this);
    about.exec();
}

// ---------------------------------------------------------------------------------------------
// NoteEditors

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
    return m_grid->colCount();
}

int TfrmMain::sheetRowCount() const
{
    return m_grid->rowCount();
}

void TfrmMain::clearSheet()
{
    m_noteSheet->clear();
}

QByteArray TfrmMain::sheetRecord()
{
    return m_noteSheet->record();
}

void TfrmMain::commitPendingEdits()
{
    m_grid->commitOpenEdit();
}

void TfrmMain::loadSheetRecord(const QByteArray &record)
{
    m_noteSheet->load(record);
}

int TfrmMain::treePanelWidth() const
{
    return m_panel2->width();
}

void TfrmMain::setTreePanelWidth(int width)
{
    const int total = std::max(m_splitter->width(), kDesignedWidth);
    const int clamped = std::clamp(width, 50, std::max(50, total - 100));
    m_splitter->setSizes({clamped, std::max(100, total - clamped)});
}

void TfrmMain::applyZoom()
{
    m_formatting->ApplyZoom(m_formatting->FZoom);
}

void TfrmMain::reapplyPictureMode()
{
    m_picture->setProportional(m_chkProp->isChecked());
}

void TfrmMain::forgetShownTask()
{
    m_taskCommands->forgetShownTask();
}

QString TfrmMain::today() const
{
    return TaskValues::formatDate(m_taskCommands->today());
}

TaskButtons TfrmMain::taskButtons() const
{
    const auto button
        = [this](const char *name) { return findChild<QToolButton *>(QString::fromLatin1(name)); };
    return {button("btnTaskAdd"), button("btnTaskDelete"), button("btnTaskEdit"),
            button("btnStartTask"), button("btnStopTask")};
}
