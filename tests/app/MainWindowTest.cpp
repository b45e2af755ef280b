// The main window as it comes up: the editors, the tree and the commands with their keys.
#include "Notebook.h"
#include "RichTextControl.h"
#include "ScriptedDialogs.h"
#include "TfrmMain.h"

#include <QAction>
#include <QMenuBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

TEST(MainWindow, ComesUpWithAnEmptyNotebookAndTheEditor)
{
    ScriptedDialogs dialogs;
    TfrmMain window(dialogs);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mindquill v2.0 - Prime"));
    EXPECT_TRUE(window.reEdit()->isVisible());
    EXPECT_FALSE(window.reEditor()->isVisible());
    EXPECT_TRUE(window.reEditor()->isReadOnly());
    EXPECT_EQ(window.reEditor()->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_EQ(window.reEdit()->maxLength(), 999999);
    EXPECT_EQ(window.reEditor()->maxLength(), 999999);
    EXPECT_EQ(window.reEdit()->selFontName(), QStringLiteral("Arial"));
    EXPECT_EQ(window.reEdit()->firstIndent(), 5);
    EXPECT_EQ(window.tvNotesMaster()->topLevelItemCount(), 0);
    EXPECT_EQ(window.notebook().FCurrentNodeId, -1);
    EXPECT_FALSE(window.notebook().FChanged);
}

TEST(MainWindow, MenusCarryTheirCaptionsAndKeys)
{
    ScriptedDialogs dialogs;
    TfrmMain window(dialogs);
    struct Case
    {
        const char *name;
        const char *text;
        QKeySequence key;
    };
    const Case cases[] = {
        {"MenuItem11", "&New", {}},
        {"btnOpen", "&Open", {}},
        {"btnSave", "&Save", QKeySequence(QStringLiteral("Ctrl+S"))},
        {"MenuItem17", "Save &As", QKeySequence(QStringLiteral("F12"))},
        {"MenuItem22", "&Exit", QKeySequence(QStringLiteral("Alt+F4"))},
        {"ToolButton3", "Add", QKeySequence(QStringLiteral("Ctrl+Shift+A"))},
        {"ToolButton5", "Add Root", QKeySequence(QStringLiteral("Ctrl+Alt+A"))},
        {"ToolButton7", "Delete", {}},
        {"ToolButton8", "Edit &Title", QKeySequence(QStringLiteral("Ctrl+T"))},
        {"ToolButton16", "Change Icon", {}},
    };
    for (const Case &c : cases) {
        QAction *action = window.action(QString::fromLatin1(c.name));
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->text(), QString::fromLatin1(c.text)) << c.name;
        EXPECT_EQ(action->shortcut(), c.key) << c.name;
        EXPECT_FALSE(action->icon().isNull() && QByteArray(c.name).startsWith("ToolButton"))
                << c.name << " needs an icon on the tree tool bar";
    }
    QStringList treeMenu;
    for (QAction *entry : window.menuBar()->actions().at(1)->menu()->actions())
        treeMenu << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
    EXPECT_EQ(treeMenu, QStringList({QStringLiteral("Add"), QStringLiteral("Add Root"),
                                     QStringLiteral("-"), QStringLiteral("Delete"),
                                     QStringLiteral("-"), QStringLiteral("Edit &Title")}));
}

TEST(MainWindow, ReportsANotebookThatCannotBeOpenedAndGoesOn)
{
    ScriptedDialogs dialogs;
    TfrmMain window(dialogs);
    window.reEdit()->insertPlainText(QStringLiteral("kept"));
    window.openFromCommandLine(QStringLiteral("/no/such/notes.mqdPrime"));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains(QStringLiteral("/no/such/notes.mqdPrime")));
    EXPECT_EQ(window.reEdit()->plainText(), QStringLiteral("kept"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mindquill v2.0 - Prime"));
}

} // namespace
