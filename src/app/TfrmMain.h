#pragma once

#include "NoteEditors.h"
#include "TaskCommands.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class BoilerplateCommands;
class Dialogs;
class ExchangeCommands;
class ExternalEdit;
class FolderImportCommand;
class FindReplace;
class FormattingCommands;
class Grid;
class ImageView;
class Notebook;
class NotebookGuard;
class NotebookExport;
class NotebookSearch;
class QDockWidget;
class QLineEdit;
class QAction;
class NoteSheet;
class QGridLayout;
class QGroupBox;
class ToolStates;
class QLabel;
class QSplitter;
class QStackedWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class RichTextControl;
class SearchPanel;
class ReopenMenu;
class SpellChecker;
class StyleCommands;
class TaskCommands;
class SheetFormatCommands;
class SheetFormatPage;
class TaskListView;
class TaskPage;
class TemplateCommands;
class TextFormatPage;
class TfrmSplash;
class TreeCommands;
class TreeHistory;
class TreeMoveCommands;

// How the program starts; tests shorten the splash wait.
struct StartOptions
{
    QStringList arguments; // the command line without the program name
    int splashWaitMs = 1000; // how long the splash window stays before the settings are read
};

// The main window: tool groups above, the note tree at the left, the editors of the note on show
// at the right, the status bar below. It builds the window and the menus and connects the
// commands to the subsystem objects that hold them.
class TfrmMain : public QMainWindow, public NoteEditors
{
    Q_OBJECT
public:
    explicit TfrmMain(Dialogs &dialogs, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Start-up: settings, the splash window, the command-line notebook or the last one.
    void FormCreate(const StartOptions &options);
    // Close: the save prompt and the settings. Returns false when the window must stay open.
    bool FormClose();

    RichTextControl *reEdit() const { return m_reEdit; }
    RichTextControl *reEditor() const { return m_reEditor; }
    QTreeWidget *tvNotesMaster() const { return m_tree; }
    Notebook &notebook() const { return *m_notebook; }
    NotebookGuard &guard() const { return *m_guard; }
    TreeCommands &treeCommands() const { return *m_treeCommands; }
    TreeHistory &treeHistory() const { return *m_treeHistory; }
    TreeMoveCommands &treeMoves() const { return *m_treeMoves; }
    FormattingCommands &formatting() const { return *m_formatting; }
    TextFormatPage &textFormatPage() const { return *m_textFormatPage; }
    TaskCommands &taskCommands() const { return *m_taskCommands; }
    TaskPage &taskPage() const { return *m_taskPage; }
    StyleCommands &styles() const { return *m_styles; }
    BoilerplateCommands &boilerplates() const { return *m_boilerplates; }
    TemplateCommands &templates() const { return *m_templates; }
    Grid &grid() const { return *m_grid; }
    SheetFormatPage &sheetFormatPage() const { return *m_sheetFormatPage; }
    SheetFormatCommands &sheetCommands() const { return *m_sheetCommands; }
    ExchangeCommands &exchange() const { return *m_exchange; }
    ExternalEdit &externalEdit() const { return *m_externalEdit; }
    SpellChecker &spelling() const { return *m_spelling; }
    FindReplace &findReplace() const { return *m_findReplace; }
    NotebookSearch &search() const { return *m_search; }
    NotebookExport &exporter() const { return *m_export; }
    FolderImportCommand &folderImport() const { return *m_folderImport; }
    SearchPanel &searchPanel() const { return *m_searchPanel; }
    QLineEdit *searchBox() const { return m_searchBox; }
    QDockWidget *searchDock() const { return m_searchDock; }
    QAction *action(const QString &objectName) const;
    ReopenMenu &reopenMenu() const { return *m_reopen; }
    QString statusText(int panel) const;

    // Opens the notebook named on the command line; an error is shown and start-up goes on.
    void openFromCommandLine(const QString &path);
    // Runs a command: an error it raises is shown in the error message box and the program goes on.
    void runCommand(const std::function<void()> &command);

    // Commands of the shell.
    void Timer1Timer();
    void ToolButton12Click(); // Clear the editor page on show
    void btnRichClick(int page); // the view selector
    void mnuHelpContentsClick();
    void MenuItem64Click(); // the maker's home page
    void mnuAboutClick();
    void reEditMouseDown();
    int CountEditorWords();
    void MenuItem27Click(); // Word Count

    QString FAppDataDir;

    // NoteEditors
    RichTextControl &richText() override;
    RichTextControl &scratchText() override;
    ImageView &picture() override;
    TaskListView &taskList() override;
    int pageIndex() const override;
    void setPageIndex(int page) override;
    int sheetColumnCount() const override;
    int sheetRowCount() const override;
    void clearSheet() override;
    QByteArray sheetRecord() override;
    void commitPendingEdits() override;
    void loadSheetRecord(const QByteArray &record) override;
    int treePanelWidth() const override;
    void setTreePanelWidth(int width) override;
    void applyZoom() override;
    void reapplyPictureMode() override;
    void forgetShownTask() override;
    QString today() const override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Layout (TfrmMainLayout.cpp).
    void buildEditors();
    void buildTreePanel();
    void buildSearch();
    QWidget *buildTopPanel();
    QGroupBox *buildFileGroup();
    QGroupBox *buildEditorsGroup();
    QGroupBox *buildEditingGroup();
    QGroupBox *buildFormatGroup();
    QGroupBox *buildStylesGroup();
    QWidget *buildTaskToolBar();
    void buildMenus();
    void buildTreeMoveCommands(QMenu *treeMenu);
    void buildUndoCommands(QMenu *edit);
    void buildStatusBar();
    void connectToolButtons();
    void createTextTools();
    QAction *addCommand(QMenu *menu, const QString &objectName, const QString &text,
                        const QKeySequence &key, const std::function<void()> &handler);
    QToolButton *toolButton(const QString &objectName, const QString &hint, const QString &theme,
                            const QString &caption = QString());

    // Start and stop (TfrmMain.cpp).
    void readSettings(QString &lastProject);
    void writeSettings();
    void placeWindow(int left, int top, int width, int height, bool maximised);
    void showCommandError(const QString &message);
    bool treeHasFocus() const;
    void findNextClick(); // F3
    void historyStep(bool back); // Undo (back) or Redo, on the tree or the text
    void hideSplash();
    void connectContentChanges();
    void refreshToolStates();
    TaskButtons taskButtons() const;

    Dialogs &m_dialogs;
    RichTextControl *m_reEdit;
    RichTextControl *m_reEditor;
    ImageView *m_picture = nullptr;
    TaskPage *m_taskPage = nullptr;
    TaskListView *m_tasks = nullptr;
    Grid *m_grid = nullptr;
    QStackedWidget *m_nbEditors = nullptr;
    QStackedWidget *m_nbFormat = nullptr;
    QGroupBox *m_grpFormat = nullptr;
    QGroupBox *m_grpStyles = nullptr;
    TextFormatPage *m_textFormatPage = nullptr;
    SheetFormatPage *m_sheetFormatPage = nullptr;
    QWidget *m_panel2 = nullptr;
    QGridLayout *m_editorArea = nullptr;
    QToolBar *m_treeToolBar = nullptr;
    QTreeWidget *m_tree = nullptr;
    QLineEdit *m_searchBox = nullptr;
    SearchPanel *m_searchPanel = nullptr;
    QDockWidget *m_searchDock = nullptr;
    QSplitter *m_splitter = nullptr;
    QLabel *m_statusPanels[4] = {};
    QToolButton *m_viewButtons[4] = {};
    QToolButton *m_chkProp = nullptr;
    QTimer *m_timer1 = nullptr;
    std::unique_ptr<TfrmSplash> m_splash;
    std::unique_ptr<Notebook> m_notebook;
    std::unique_ptr<NotebookGuard> m_guard;
    QLabel *m_saveState = nullptr;
    std::unique_ptr<TreeCommands> m_treeCommands;
    std::unique_ptr<TreeHistory> m_treeHistory;
    std::unique_ptr<TreeMoveCommands> m_treeMoves;
    std::unique_ptr<FormattingCommands> m_formatting;
    std::unique_ptr<TaskCommands> m_taskCommands;
    std::unique_ptr<StyleCommands> m_styles;
    std::unique_ptr<BoilerplateCommands> m_boilerplates;
    std::unique_ptr<TemplateCommands> m_templates;
    std::unique_ptr<SheetFormatCommands> m_sheetCommands;
    std::unique_ptr<ExchangeCommands> m_exchange;
    std::unique_ptr<ExternalEdit> m_externalEdit;
    std::unique_ptr<SpellChecker> m_spelling;
    std::unique_ptr<FindReplace> m_findReplace;
    std::unique_ptr<NotebookSearch> m_search;
    std::unique_ptr<NotebookExport> m_export;
    std::unique_ptr<FolderImportCommand> m_folderImport;
    std::unique_ptr<NoteSheet> m_noteSheet;
    std::unique_ptr<ToolStates> m_toolStates;
    ReopenMenu *m_reopen = nullptr; // owned by its menu
    bool m_closing = false;
};
