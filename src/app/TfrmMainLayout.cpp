// The main window's layout and menu bar.
#include "TfrmMain.h"

#include "AppPaths.h"
#include "BoilerplateCommands.h"
#include "DropDownComboBox.h"
#include "ExchangeCommands.h"
#include "FindReplace.h"
#include "FolderImportCommand.h"
#include "FormattingCommands.h"
#include "FormulaBar.h"
#include "Grid.h"
#include "GridCellCommands.h"
#include "ImageView.h"
#include "NoteTree.h"
#include "Notebook.h"
#include "NotebookExport.h"
#include "NotebookGuard.h"
#include "NotebookSearch.h"
#include "RecentlyUsedXbel.h"
#include "ReopenMenu.h"
#include "RichTextControl.h"
#include "SheetFormatPage.h"
#include "SpellChecker.h"
#include "SpellPanel.h"
#include "SpellingAsYouType.h"
#include "TaskListView.h"
#include "TaskPage.h"
#include "TemplateCommands.h"
#include "TextFormatPage.h"
#include "ToolIcons.h"
#include "TreeCommands.h"
#include "TreeIcons.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QGroupBox *group(const QString &objectName, const QString &title)
{
    auto *box = new QGroupBox(title);
    box->setObjectName(objectName);
    return box;
}

} // namespace

QToolButton *TfrmMain::toolButton(const QString &objectName, const QString &hint,
                                  const QString &theme, const QString &caption)
{
    auto *button = new QToolButton;
    button->setObjectName(objectName);
    button->setToolTip(hint);
    button->setIcon(ToolIcons::icon(theme));
    if (!caption.isEmpty()) {
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    button->setAutoRaise(true);
    return button;
}

void TfrmMain::buildEditors()
{
    m_reEdit->setObjectName(QStringLiteral("reEdit"));
    m_reEditor->setObjectName(QStringLiteral("reEditor"));
    m_reEditor->hide();
    m_reEditor->setReadOnly(true);
    m_reEditor->setLineWrapMode(QTextEdit::NoWrap);

    m_picture = new ImageView;
    m_picture->setObjectName(QStringLiteral("ScrollBox1"));
    m_grid = new Grid;
    m_taskPage = new TaskPage;
    m_tasks = m_taskPage->lvTasks;

    // The rich text page: the editor with the spell panel at its right.
    auto *richPage = new QWidget;
    richPage->setObjectName(QStringLiteral("Page1"));
    m_spelling = std::make_unique<SpellChecker>(*m_reEdit, richPage);
    auto *richRow = new QHBoxLayout(richPage);
    richRow->setContentsMargins(0, 0, 0, 0);
    richRow->setSpacing(0);
    richRow->addWidget(m_reEdit, 1);
    richRow->addWidget(m_spelling->pnlSpell());

    // The sheet page: the formula bar above the grid.
    auto *sheetPage = new QWidget;
    sheetPage->setObjectName(QStringLiteral("pnlSheet"));
    auto *sheetColumn = new QVBoxLayout(sheetPage);
    sheetColumn->setContentsMargins(0, 0, 0, 0);
    sheetColumn->setSpacing(0);
    sheetColumn->addWidget(new FormulaBar(*m_grid));
    sheetColumn->addWidget(m_grid, 1);

    m_nbEditors = new QStackedWidget;
    m_nbEditors->setObjectName(QStringLiteral("nbEditors"));
    for (QWidget *page : {richPage, static_cast<QWidget *>(m_picture), sheetPage,
                          static_cast<QWidget *>(m_taskPage)})
        m_nbEditors->addWidget(page);
}

void TfrmMain::buildTreePanel()
{
    m_panel2 = new QWidget;
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    m_treeToolBar = new QToolBar;
    m_treeToolBar->setObjectName(QStringLiteral("ToolBar4"));
    m_treeToolBar->setIconSize(QSize(22, 22));
    m_tree = new NoteTree;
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
    m_searchBox = new QLineEdit;
    m_searchBox->setObjectName(QStringLiteral("edtSearch"));
    m_searchBox->setPlaceholderText(QStringLiteral("Search all notes"));
    m_searchBox->setClearButtonEnabled(true);
    auto *layout = new QVBoxLayout(m_panel2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_treeToolBar);
    layout->addWidget(m_searchBox);
    layout->addWidget(m_tree);
}

QWidget *TfrmMain::buildTopPanel()
{
    // The tool groups scroll sideways on a screen too narrow for them, so that the window can
    // always be made to fit its screen.
    auto *scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("TopPanelScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setFixedHeight(136);
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel1"));
    scroller->setWidget(panel);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    row->addWidget(buildFileGroup());
    row->addWidget(buildEditorsGroup());
    row->addWidget(buildEditingGroup());
    row->addWidget(buildFormatGroup(), 1);
    row->addWidget(buildStylesGroup());
    return scroller;
}

QGroupBox *TfrmMain::buildFileGroup()
{
    QGroupBox *box = group(QStringLiteral("grpFile"), QStringLiteral("File"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    auto *big = new QHBoxLayout;
    auto *small = new QHBoxLayout;
    const struct
    {
        const char *name, *hint, *theme;
        QHBoxLayout *row;
    } buttons[] = {
        {"btnNew", "New", "document-new", big},
        {"btnOpen", "Open", "document-open", big},
        {"btnSave", "Save", "document-save", big},
        {"btnExport1", "Export", "document-export|document-save-as", small},
        {"btnImport1", "Import", "document-import|document-open", small},
        {"btnStartExternalEdit1", "External Edit", "document-edit|accessories-text-editor", small},
        {"ToolButton12", "Clear", "edit-clear", small},
    };
    for (const auto &b : buttons) {
        QToolButton *button = toolButton(QString::fromLatin1(b.name), QString::fromLatin1(b.hint),
                                         QString::fromLatin1(b.theme));
        button->setIconSize(b.row == big ? QSize(32, 32) : QSize(22, 22));
        b.row->addWidget(button);
    }
    layout->addLayout(big);
    layout->addLayout(small);
    return box;
}

QGroupBox *TfrmMain::buildEditorsGroup()
{
    QGroupBox *box = group(QStringLiteral("grpEditors"), QStringLiteral("View/Editors"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(1);
    auto *selector = new QButtonGroup(this);
    selector->setExclusive(true);
    const struct
    {
        const char *name, *caption, *theme;
    } buttons[] = {
        {"btnRich", "Rich Text Editor", "accessories-text-editor"},
        {"btnImage", "Image View       ", "image-x-generic"},
        {"btnGrid", "Grid Editor         ", "x-office-spreadsheet"},
        {"btnTasks", "Task Manager    ", "view-task"},
    };
    for (int tag = 0; tag < 4; ++tag) {
        QToolButton *button = toolButton(QString::fromLatin1(buttons[tag].name),
                                         QString::fromLatin1(buttons[tag].caption).trimmed(),
                                         QString::fromLatin1(buttons[tag].theme));
        button->setText(QString::fromLatin1(buttons[tag].caption));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(16, 16));
        button->setCheckable(true);
        button->setProperty("tag", tag);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        selector->addButton(button, tag);
        connect(button, &QToolButton::clicked, this, [this, tag] { btnRichClick(tag); });
        layout->addWidget(button);
        m_viewButtons[tag] = button;
    }
    m_viewButtons[0]->setChecked(true);
    return box;
}

QGroupBox *TfrmMain::buildEditingGroup()
{
    QGroupBox *box = group(QStringLiteral("grpEditing"), QStringLiteral("Editing"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(1);
    const struct
    {
        const char *name, *hint, *theme;
        int row;
    } buttons[] = {
        {"btnFind", "Find", "edit-find", 0},
        {"btnSearchReplace1", "Replace", "edit-find-replace", 0},
        {"btnZoom", "Zoom", "zoom-in|stock_zoom-in", 0},
        {"btnSpell", "Spellcheck", "tools-check-spelling|stock_spellcheck", 0},
        {"btnPaste", "Paste", "edit-paste", 1},
        {"btnCut", "Cut", "edit-cut", 1},
        {"btnCopy", "Copy", "edit-copy", 1},
        {"btnUndo", "Undo", "edit-undo", 1},
        {"btnRedo", "Redo", "edit-redo", 1},
    };
    QHBoxLayout *rows[] = {new QHBoxLayout, new QHBoxLayout};
    for (const auto &b : buttons) {
        QToolButton *button = toolButton(QString::fromLatin1(b.name), QString::fromLatin1(b.hint),
                                         QString::fromLatin1(b.theme));
        button->setIconSize(QSize(22, 22));
        rows[b.row]->addWidget(button);
    }
    for (QHBoxLayout *row : rows) {
        row->addStretch(1);
        layout->addLayout(row);
    }
    auto *boilerplates = new QHBoxLayout;
    auto *list = new DropDownComboBox;
    list->setObjectName(QStringLiteral("cboBoilerPlates"));
    list->setToolTip(QStringLiteral("Boilerplates"));
    list->setMinimumWidth(143);
    list->setFixedHeight(29);
    boilerplates->addWidget(list, 1);
    QToolButton *save
        = toolButton(QStringLiteral("btnSaveAsBoiler"), QStringLiteral("Save To Boiler Plate"),
                     QStringLiteral("document-save-as"));
    boilerplates->addWidget(save);
    layout->addLayout(boilerplates);
    return box;
}

QGroupBox *TfrmMain::buildFormatGroup()
{
    m_grpFormat = group(QStringLiteral("grpFormat"), QStringLiteral("Formatting"));
    auto *layout = new QVBoxLayout(m_grpFormat);
    layout->setContentsMargins(4, 2, 4, 2);
    m_nbFormat = new QStackedWidget;
    m_nbFormat->setObjectName(QStringLiteral("nbFormat"));
    m_textFormatPage = new TextFormatPage;
    m_nbFormat->addWidget(m_textFormatPage);
    // The picture, sheet and task pages fill as their editors grow.
    auto *page7 = new QWidget;
    page7->setObjectName(QStringLiteral("Page7"));
    auto *pictureTools = new QHBoxLayout(page7);
    m_chkProp = toolButton(QStringLiteral("chkProp"),
                           QStringLiteral("Set Proportional Resize True/False"),
                           QStringLiteral("zoom-fit-best"));
    m_chkProp->setCheckable(true);
    m_chkProp->setIconSize(QSize(32, 32));
    pictureTools->addWidget(m_chkProp);
    pictureTools->addStretch();
    m_nbFormat->addWidget(page7);
    m_sheetFormatPage = new SheetFormatPage;
    m_nbFormat->addWidget(m_sheetFormatPage);
    m_nbFormat->addWidget(buildTaskToolBar());
    layout->addWidget(m_nbFormat);
    return m_grpFormat;
}

// The task commands, large buttons with captions.
QWidget *TfrmMain::buildTaskToolBar()
{
    auto *page9 = new QWidget;
    page9->setObjectName(QStringLiteral("Page9"));
    auto *layout = new QHBoxLayout(page9);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar;
    bar->setObjectName(QStringLiteral("ToolBar16"));
    bar->setIconSize(QSize(24, 24));
    const struct
    {
        const char *name, *caption, *hint, *theme;
    } buttons[] = {
        {"btnTaskAdd", "&Add", "Add a task", "list-add"},
        {"btnTaskDelete", "&Delete", "Delete the selected task", "list-remove"},
        {"btnTaskEdit", "&Edit", "Rename the selected task", "accessories-text-editor"},
        {nullptr, nullptr, nullptr, nullptr},
        {"btnStartTask", "&Start", "Start the stopwatch", "media-playback-start"},
        {"btnStopTask", "S&top", "Stop the stopwatch", "media-playback-stop"},
    };
    for (const auto &b : buttons) {
        if (!b.name) {
            bar->addSeparator();
            continue;
        }
        QToolButton *button
            = toolButton(QString::fromLatin1(b.name), QString::fromLatin1(b.hint),
                         QString::fromLatin1(b.theme), QString::fromLatin1(b.caption));
        button->setFixedSize(48, 48);
        bar->addWidget(button);
    }
    layout->addWidget(bar);
    layout->addStretch();
    return page9;
}

QGroupBox *TfrmMain::buildStylesGroup()
{
    m_grpStyles = group(QStringLiteral("grpStyles"), QStringLiteral("Styles"));
    auto *layout = new QHBoxLayout(m_grpStyles);
    layout->setContentsMargins(4, 2, 4, 2);
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("lvStyles"));
    list->setFixedWidth(96);
    layout->addWidget(list);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(toolButton(QStringLiteral("ToolButton24"), QStringLiteral("Add Style"),
                                  QStringLiteral("list-add")));
    buttons->addWidget(toolButton(QStringLiteral("ToolButton25"), QStringLiteral("Delete Style"),
                                  QStringLiteral("list-remove")));
    buttons->addStretch();
    layout->addLayout(buttons);
    return m_grpStyles;
}

void TfrmMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("sbar"));
    const int widths[] = {150, 150, 250, 50};
    for (int i = 0; i < 4; ++i) {
        m_statusPanels[i] = new QLabel;
        m_statusPanels[i]->setFixedWidth(widths[i]);
        m_statusPanels[i]->setFrameShape(QFrame::StyledPanel);
        bar->addWidget(m_statusPanels[i]);
    }
    // Saving, autosave and recovery copies report here.
    m_saveState = new QLabel;
    m_saveState->setObjectName(QStringLiteral("lblSaveState"));
    bar->addWidget(m_saveState, 1);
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
    FormattingCommands &fmt = *m_formatting;
    const auto none = [] {};

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    addCommand(file, QStringLiteral("MenuItem11"), QStringLiteral("&New"), {},
               [&nb] { nb.MenuItem11Click(); });
    addCommand(file, QStringLiteral("MenuItem12"), QStringLiteral("&Open"), {},
               [&nb] { nb.btnOpenClick(); });
    QMenu *reopen = file->addMenu(QStringLiteral("&Reopen"));
    reopen->setObjectName(QStringLiteral("mnuReopen"));
    m_reopen = new ReopenMenu(
        *reopen, RecentNotebooks(AppPaths::settingsFile()), RecentlyUsedXbel::defaultPath(),
        m_dialogs, *this,
        [&nb](const QString &notebook) {
            if (nb.AskSaveFirst()) // Cancel keeps the notebook on show
                nb.OpenDocument(notebook);
        },
        [this](const std::function<void()> &command) { runCommand(command); });
    connect(&nb, &Notebook::fileNamed, m_reopen, &ReopenMenu::notebookUsed);
    addCommand(file, QStringLiteral("MenuItem13"), QStringLiteral("&Save"),
               QKeySequence(Qt::CTRL | Qt::Key_S), [&nb] { nb.btnSaveClick(); });
    addCommand(file, QStringLiteral("MenuItem17"), QStringLiteral("Save &As"),
               QKeySequence(Qt::Key_F12), [&nb] { nb.MenuItem17Click(); });
    addCommand(file, QStringLiteral("mnuSaveToTemplate"), QStringLiteral("Save To Template"),
               QKeySequence(Qt::CTRL | Qt::Key_F12),
               [this] { m_templates->mnuSaveToTemplateClick(); });
    addCommand(file, QStringLiteral("mnuOpenBackup"), QStringLiteral("Open &Backup..."), {},
               [this] { m_guard->openBackup(); });
    file->addSeparator();
    QMenu *importMenu = file->addMenu(QStringLiteral("&Import"));
    importMenu->setObjectName(QStringLiteral("mnuImport"));
    addCommand(importMenu, QStringLiteral("mnuImportRtf"), QStringLiteral("To Current from RTF"),
               {}, [this] { m_exchange->importRtf(); });
    QMenu *exportMenu = file->addMenu(QStringLiteral("&Export"));
    exportMenu->setObjectName(QStringLiteral("mnuExport"));
    addCommand(exportMenu, QStringLiteral("mnuExportRtf"), QStringLiteral("Export Current To RTF"),
               {}, [this] { m_exchange->exportRtf(); });
    addCommand(file, QStringLiteral("mnuImportFolder"), QStringLiteral("Import Folder..."), {},
               [this] { m_folderImport->mnuImportFolderClick(); });
    addCommand(file, QStringLiteral("mnuExportNotebook"), QStringLiteral("Export Notebook..."), {},
               [this] { m_export->mnuExportNotebookClick(); });
    addCommand(file, QStringLiteral("mnuExportNotePdf"), QStringLiteral("Export Note as PDF..."),
               {}, [this] { m_export->mnuExportNotePdfClick(); });
    file->addSeparator();
    addCommand(file, QStringLiteral("mnuPrint"), QStringLiteral("&Print..."),
               QKeySequence(Qt::CTRL | Qt::Key_P), [this] { m_export->mnuPrintClick(); });
    file->addSeparator();
    addCommand(file, QStringLiteral("MenuItem22"), QStringLiteral("&Exit"),
               QKeySequence(Qt::ALT | Qt::Key_F4), [this] { close(); });

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    // On the sheet page the clipboard commands act on the grid's cells.
    GridCellCommands &cells = m_grid->cellCommands();
    const auto onPage
        = [this](const std::function<void()> &text, const std::function<void()> &sheet) {
              return [this, text, sheet] { pageIndex() == 2 ? sheet() : text(); };
          };
    addCommand(edit, QStringLiteral("mnuCut"), QStringLiteral("Cu&t"),
               QKeySequence(Qt::CTRL | Qt::Key_X),
               onPage([&fmt] { fmt.btnCutClick(); }, [&cells] { cells.cut(); }));
    addCommand(edit, QStringLiteral("mnuCopy"), QStringLiteral("&Copy"),
               QKeySequence(Qt::CTRL | Qt::Key_C),
               onPage([&fmt] { fmt.btnCopyClick(); }, [&cells] { cells.copy(); }));
    addCommand(edit, QStringLiteral("mnuPaste"), QStringLiteral("&Paste"),
               QKeySequence(Qt::CTRL | Qt::Key_V),
               onPage([&fmt] { fmt.btnPasteClick(); }, [&cells] { cells.paste(); }));
    addCommand(edit, QStringLiteral("mnuInsertLink"), QStringLiteral("Insert &Link..."),
               QKeySequence(Qt::CTRL | Qt::Key_K), [&fmt] { fmt.insertLinkClick(); });
    addCommand(edit, QStringLiteral("mnuPasteSpecial"),
               QStringLiteral("Paste &Special (Plain Text)"),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), [&fmt] { fmt.pastePlainClick(); });
    // Enabled by the periodic refresh while the rich text page is on show.
    addCommand(edit, QStringLiteral("MenuItem27"), QStringLiteral("Word Count"),
               QKeySequence(Qt::CTRL | Qt::Key_W), [this] { MenuItem27Click(); })
        ->setEnabled(false);
    addCommand(edit, QStringLiteral("mnuFind"), QStringLiteral("&Find"),
               QKeySequence(Qt::CTRL | Qt::Key_F), [this] { m_findReplace->ToolButton86Click(); });
    addCommand(edit, QStringLiteral("mnuReplace"), QStringLiteral("&Replace"),
               QKeySequence(Qt::CTRL | Qt::Key_H),
               [this] { m_findReplace->btnSearchReplaceClick(); });
    // F3 goes on with the search the user sees: the notebook's results while their panel is
    // open with matches, else the find dialog's text in the note.
    addCommand(edit, QStringLiteral("mnuFindNext"), QStringLiteral("Find &Next"),
               QKeySequence(Qt::Key_F3), [this] { findNextClick(); });
    addCommand(edit, QStringLiteral("mnuFindPrevious"), QStringLiteral("Find Pre&vious"),
               QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { m_findReplace->findPrevious(); });
    buildUndoCommands(edit);
    edit->addSeparator();
    addCommand(edit, QStringLiteral("mnuSearchNotebook"), QStringLiteral("Search &Notebook..."),
               QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F), [this] { m_search->activate(); });
    addCommand(edit, QStringLiteral("mnuFindNextMatch"), QStringLiteral("Find Next &Match"), {},
               [this] { m_search->findNext(); });
    edit->addSeparator();
    addCommand(edit, QStringLiteral("MenuItem68"), QStringLiteral("Select All (Editor)"),
               QKeySequence(Qt::CTRL | Qt::Key_A), [&fmt] { fmt.MenuItem68Click(); });
    addCommand(nullptr, QStringLiteral("actSpell"), QStringLiteral("Spellcheck"),
               QKeySequence(Qt::Key_F7), [this] { m_spelling->actSpellExecute(); });
    QAction *asYouType
        = addCommand(edit, QStringLiteral("mnuSpellAsYouType"),
                     QStringLiteral("Check Spelling as You &Type"), {}, [this] {
                         m_spelling->asYouType().setEnabled(
                             action(QStringLiteral("mnuSpellAsYouType"))->isChecked());
                     });
    asYouType->setCheckable(true);
    asYouType->setChecked(true);

    QMenu *format = menuBar()->addMenu(QStringLiteral("F&ormating"));
    addCommand(format, QStringLiteral("mnuBold"), QStringLiteral("&Bold"),
               QKeySequence(Qt::CTRL | Qt::Key_B), [&fmt] { fmt.tbBoldClick(); });
    addCommand(format, QStringLiteral("mnuItalic"), QStringLiteral("&Italic"),
               QKeySequence(Qt::CTRL | Qt::Key_I), [&fmt] { fmt.tbItalicClick(); });
    addCommand(format, QStringLiteral("mnuUnderline"), QStringLiteral("&Underline"),
               QKeySequence(Qt::CTRL | Qt::Key_U), [&fmt] { fmt.tbUnderlineClick(); });
    format->addSeparator();
    QMenu *alignment = format->addMenu(QStringLiteral("Alignment"));
    alignment->setObjectName(QStringLiteral("mnuAlignment"));
    addCommand(alignment, QStringLiteral("mnuLeft"), QStringLiteral("&Left"),
               QKeySequence(Qt::CTRL | Qt::Key_L), [&fmt] { fmt.tbLeftAlignClick(); });
    addCommand(alignment, QStringLiteral("mnuCentre"), QStringLiteral("C&entre"),
               QKeySequence(Qt::CTRL | Qt::Key_E), [&fmt] { fmt.tbCenterAlignClick(); });
    addCommand(alignment, QStringLiteral("mnuRight"), QStringLiteral("&Right"),
               QKeySequence(Qt::CTRL | Qt::Key_R), [&fmt] { fmt.tbRightAlignClick(); });
    alignment->addSeparator();
    addCommand(alignment, QStringLiteral("mnuJustify"), QStringLiteral("Full Justify"),
               QKeySequence(Qt::CTRL | Qt::Key_J), [&fmt] { fmt.tbJustifyClick(); });
    format->addSeparator();
    addCommand(format, QStringLiteral("mnuBullets"), QStringLiteral("Set  Bulletted"),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B), [&fmt] { fmt.miBulletsClick(); });
    addCommand(format, QStringLiteral("mnuIncreaseIndent"), QStringLiteral("Increase &Indent"),
               QKeySequence(Qt::CTRL | Qt::Key_M), [&fmt] { fmt.tbIndentClick(); });
    addCommand(format, QStringLiteral("mnuDecreaseIndent"), QStringLiteral("&Decrease Indent"),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), [&fmt] { fmt.tbOutdentClick(); });
    format->addSeparator();
    addCommand(format, QStringLiteral("mnuFont"), QStringLiteral("Font"),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), [&fmt] { fmt.btnFontClick(); });

    QMenu *treeMenu = menuBar()->addMenu(QStringLiteral("&Tree"));
    struct TreeCommand
    {
        const char *name;
        const char *text;
        QKeySequence key;
        void (TreeCommands::*handler)();
        bool inMenu;
        int fallbackIcon;
        const char *theme;
    };
    const TreeCommand commands[] = {
        {"ToolButton3", "Add", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A),
         &TreeCommands::ToolButton3Click, true, TreeIcons::Note, "document-new"},
        {"ToolButton5", "Add Root", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A),
         &TreeCommands::ToolButton5Click, true, TreeIcons::Folder, "folder-new"},
        {"ToolButton7", "Delete", {}, &TreeCommands::ToolButton7Click, true, 35, "edit-delete"},
        {"ToolButton8", "Edit &Title", QKeySequence(Qt::CTRL | Qt::Key_T),
         &TreeCommands::ToolButton8Click, true, 144, "document-properties"},
        {"ToolButton16",
         "Change Icon",
         {},
         &TreeCommands::ToolButton16Click,
         false,
         4,
         "preferences-desktop-icons"},
    };
    for (const TreeCommand &command : commands) {
        const QByteArray name(command.name);
        if (name == "ToolButton7" || name == "ToolButton8")
            treeMenu->addSeparator();
        const auto handler = command.handler;
        QAction *action = addCommand(command.inMenu ? treeMenu : nullptr, QString::fromLatin1(name),
                                     QString::fromLatin1(command.text), command.key,
                                     [&tree, handler] { (tree.*handler)(); });
        action->setToolTip(action->text().remove(u'&'));
        action->setIcon(QIcon::fromTheme(QString::fromLatin1(command.theme),
                                         TreeIcons::icon(command.fallbackIcon)));
        m_treeToolBar->addAction(action);
    }
    buildTreeMoveCommands(treeMenu);

    QMenu *tools = menuBar()->addMenu(QStringLiteral("Tools"));
    addCommand(tools, QStringLiteral("mnuSaveToBoilerPlate"),
               QStringLiteral("Save To Boiler Plate"), {},
               [this] { m_boilerplates->btnExport2Click(); });

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    addCommand(help, QStringLiteral("mnuHelpContents"), QStringLiteral("Contents"),
               QKeySequence(Qt::Key_F1), [this] { mnuHelpContentsClick(); });
    QMenu *online = help->addMenu(QStringLiteral("Online"));
    online->setObjectName(QStringLiteral("mnuOnline"));
    addCommand(online, QStringLiteral("MenuItem64"), QStringLiteral("Halvarn's Software"), {},
               [this] { MenuItem64Click(); });
    addCommand(help, QStringLiteral("mnuAbout"), QStringLiteral("About"), {},
               [this] { mnuAboutClick(); });
}
