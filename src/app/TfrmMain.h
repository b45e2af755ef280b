#pragma once

#include "NoteEditors.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class Dialogs;
class ImageView;
class Notebook;
class QAction;
class QSplitter;
class QStackedWidget;
class QTableWidget;
class QTimer;
class QToolBar;
class QTreeWidget;
class RichTextControl;
class TaskListView;
class TreeCommands;

// The main window: the note tree at the left, the editors of the note on show at the right,
// the menu bar above. It builds the window and connects the commands to the subsystem objects
// that hold them.
class TfrmMain : public QMainWindow, public NoteEditors
{
    Q_OBJECT
public:
    explicit TfrmMain(Dialogs &dialogs, QWidget *parent = nullptr);
    ~TfrmMain() override;

    RichTextControl *reEdit() const { return m_reEdit; }
    RichTextControl *reEditor() const { return m_reEditor; }
    QTreeWidget *tvNotesMaster() const { return m_tree; }
    Notebook &notebook() const { return *m_notebook; }
    TreeCommands &treeCommands() const { return *m_treeCommands; }
    QAction *action(const QString &objectName) const;

    // Opens the notebook named on the command line; an error is shown and start-up goes on.
    void openFromCommandLine(const QString &path);
    // Runs a command: an error it raises is shown in the error message box and the program goes on.
    void runCommand(const std::function<void()> &command);
    // The periodic refresh: marks the title while the notebook has unsaved changes.
    void Timer1Timer();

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
    int treePanelWidth() const override;
    void setTreePanelWidth(int width) override;
    void applyZoom() override;
    void reapplyPictureMode() override;
    void forgetShownTask() override;
    QString today() const override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildEditors();
    void buildTreePanel();
    void buildMenus();
    QAction *addCommand(QMenu *menu, const QString &objectName, const QString &text,
                        const QKeySequence &key, const std::function<void()> &handler);

    Dialogs &m_dialogs;
    RichTextControl *m_reEdit;
    RichTextControl *m_reEditor;
    ImageView *m_picture = nullptr;
    TaskListView *m_tasks = nullptr;
    QTableWidget *m_grid = nullptr;
    QStackedWidget *m_nbEditors = nullptr;
    QWidget *m_panel2 = nullptr;
    QToolBar *m_treeToolBar = nullptr;
    QTreeWidget *m_tree = nullptr;
    QSplitter *m_splitter = nullptr;
    QTimer *m_timer1 = nullptr;
    std::unique_ptr<Notebook> m_notebook;
    std::unique_ptr<TreeCommands> m_treeCommands;
};
