// The main window's search panel, the commands that move notes in the tree, and Undo and Redo.
#include "TfrmMain.h"

#include "FindReplace.h"
#include "FormattingCommands.h"
#include "Grid.h"
#include "NoteTree.h"
#include "NotebookSearch.h"
#include "RichTextControl.h"
#include "SearchPanel.h"
#include "SheetHistory.h"
#include "ToolIcons.h"
#include "TreeHistory.h"
#include "TreeMoveCommands.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QToolBar>
#include <QUndoStack>

// The results panel docks below the editors; the search box above the tree feeds it.
void TfrmMain::buildSearch()
{
    m_searchPanel = new SearchPanel;
    m_searchDock = new QDockWidget(QStringLiteral("Search Results"), this);
    m_searchDock->setObjectName(QStringLiteral("dockSearch"));
    m_searchDock->setWidget(m_searchPanel);
    m_searchDock->setAllowedAreas(Qt::BottomDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::BottomDockWidgetArea, m_searchDock);
    m_searchDock->hide();
    m_search = std::make_unique<NotebookSearch>(*m_notebook, *m_tree, *this, *m_searchBox,
                                                *m_searchPanel);
    connect(m_search.get(), &NotebookSearch::panelWanted, m_searchDock, &QDockWidget::show);
}

// Moving notes: in the Tree menu and on the tree's tool bar; the keys work while the tree panel
// has the focus, since elsewhere they belong to the editors (Ctrl+Shift+Left selects a word).
void TfrmMain::buildTreeMoveCommands(QMenu *treeMenu)
{
    TreeMoveCommands &moves = *m_treeMoves;
    const struct
    {
        const char *name, *text, *theme;
        QKeySequence key;
        void (TreeMoveCommands::*handler)();
    } commands[] = {
        {"mnuMoveUp", "Move &Up", "go-up", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up),
         &TreeMoveCommands::moveUp},
        {"mnuMoveDown", "Move &Down", "go-down", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down),
         &TreeMoveCommands::moveDown},
        {"mnuIndent", "&Indent", "format-indent-more",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right), &TreeMoveCommands::indent},
        {"mnuOutdent", "&Outdent", "format-indent-less",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left), &TreeMoveCommands::outdent},
        {"mnuSortChildren",
         "&Sort Children by Title",
         "view-sort-ascending",
         {},
         &TreeMoveCommands::sortChildren},
    };
    treeMenu->addSeparator();
    m_treeToolBar->addSeparator();
    for (const auto &command : commands) {
        if (QByteArray(command.name) == "mnuSortChildren")
            treeMenu->addSeparator();
        const auto handler = command.handler;
        QAction *action = addCommand(treeMenu, QString::fromLatin1(command.name),
                                     QString::fromLatin1(command.text), command.key,
                                     [&moves, handler] { (moves.*handler)(); });
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setToolTip(action->text().remove(u'&'));
        action->setIcon(ToolIcons::icon(QString::fromLatin1(command.theme)));
        m_panel2->addAction(action);
        m_treeToolBar->addAction(action);
    }
    connect(static_cast<NoteTree *>(m_tree), &NoteTree::dropRequested, this,
            [this](QTreeWidgetItem *item, QTreeWidgetItem *parent, int row) {
                runCommand([=, this] { m_treeMoves->dropMove(item, parent, row); });
            });
}

// Undo and Redo act on the tree while the tree panel has the focus, otherwise on the page on
// show: the rich text editor or the grid (each takes its own keys while it has the focus).
bool TfrmMain::treeHasFocus() const
{
    const QWidget *focus = QApplication::focusWidget();
    return !focus || focus == m_panel2 || m_panel2->isAncestorOf(focus);
}

void TfrmMain::historyStep(bool back)
{
    if (treeHasFocus()) {
        back ? m_treeHistory->undo() : m_treeHistory->redo();
    } else if (pageIndex() == 0) {
        back ? m_formatting->undoClick() : m_formatting->redoClick();
    } else if (pageIndex() == 2) {
        back ? m_grid->undo() : m_grid->redo();
    }
}

void TfrmMain::findNextClick()
{
    if (m_searchDock->isVisible() && m_searchPanel->hitCount() > 0)
        m_search->findNext();
    else
        m_findReplace->findNext();
}

void TfrmMain::buildUndoCommands(QMenu *edit)
{
    QUndoStack &history = m_treeHistory->stack();
    QAction *undo = addCommand(edit, QStringLiteral("mnuUndo"), QStringLiteral("&Undo"),
                               QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { historyStep(true); });
    QAction *redo = addCommand(edit, QStringLiteral("mnuRedo"), QStringLiteral("&Redo"),
                               QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { historyStep(false); });
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // The tree's next step is named in the hint, as in "Undo Move Up".
    connect(&history, &QUndoStack::undoTextChanged, undo, [undo](const QString &text) {
        undo->setToolTip(text.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo ") + text);
    });
    connect(&history, &QUndoStack::redoTextChanged, redo, [redo](const QString &text) {
        redo->setToolTip(text.isEmpty() ? QStringLiteral("Redo") : QStringLiteral("Redo ") + text);
    });
    edit->addSeparator();
}
