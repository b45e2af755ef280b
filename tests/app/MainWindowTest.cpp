// The main window as it comes up: the editors, the tree and the commands with their keys.
#include "Notebook.h"
#include "RichTextControl.h"
#include "ScriptedDialogs.h"
#include "TfrmMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QDockWidget>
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

// The letter after a single "&" in a caption, lower case; none for none.
QChar mnemonic(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return caption[i + 1].toLower();
        ++i;
    }
    return {};
}

// Alt and a letter reach one menu or button of the window, on every page of the editor, with the
// search panel open.
TEST(MainWindow, NoTwoMenusOrButtonsShareAnAltKey)
{
    ScriptedDialogs dialogs;
    TfrmMain window(dialogs);
    window.show();
    window.searchDock()->show();
    for (int page = 0; page < 4; ++page) {
        window.setPageIndex(page);
        QHash<QChar, QString> taken;
        const auto take = [&](const QString &caption) {
            const QChar key = mnemonic(caption);
            if (key.isNull())
                return;
            EXPECT_FALSE(taken.contains(key))
                << "page " << page << ": Alt+" << QString(key).toStdString() << " for \""
                << taken.value(key).toStdString() << "\" and \"" << caption.toStdString() << '"';
            taken.insert(key, caption);
        };
        for (const QAction *menu : window.menuBar()->actions())
            take(menu->text());
        for (const QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
            if (button->isVisible())
                take(button->text());
        }
    }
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
        {"MenuItem12", "&Open", {}},
        {"MenuItem13", "&Save", QKeySequence(QStringLiteral("Ctrl+S"))},
        {"MenuItem17", "Save &As", QKeySequence(QStringLiteral("F12"))},
        {"mnuSaveToTemplate", "Save To Template", QKeySequence(QStringLiteral("Ctrl+F12"))},
        {"mnuImportRtf", "To Current from RTF", {}},
        {"mnuExportRtf", "Export Current To RTF", {}},
        {"MenuItem22", "&Exit", QKeySequence(QStringLiteral("Alt+F4"))},
        {"mnuCut", "Cu&t", QKeySequence(QStringLiteral("Ctrl+X"))},
        {"mnuCopy", "&Copy", QKeySequence(QStringLiteral("Ctrl+C"))},
        {"mnuPaste", "&Paste", QKeySequence(QStringLiteral("Ctrl+V"))},
        {"MenuItem27", "Word Count", QKeySequence(QStringLiteral("Ctrl+W"))},
        {"mnuFind", "&Find", QKeySequence(QStringLiteral("Ctrl+F"))},
        {"mnuReplace", "&Replace", QKeySequence(QStringLiteral("Ctrl+H"))},
        {"MenuItem68", "Select All (Editor)", QKeySequence(QStringLiteral("Ctrl+A"))},
        {"mnuBold", "&Bold", QKeySequence(QStringLiteral("Ctrl+B"))},
        {"mnuItalic", "&Italic", QKeySequence(QStringLiteral("Ctrl+I"))},
        {"mnuUnderline", "&Underline", QKeySequence(QStringLiteral("Ctrl+U"))},
        {"mnuLeft", "&Left", QKeySequence(QStringLiteral("Ctrl+L"))},
        {"mnuCentre", "C&entre", QKeySequence(QStringLiteral("Ctrl+E"))},
        {"mnuRight", "&Right", QKeySequence(QStringLiteral("Ctrl+R"))},
        {"mnuJustify", "Full Justify", QKeySequence(QStringLiteral("Ctrl+J"))},
        {"mnuBullets", "Set  Bulletted", QKeySequence(QStringLiteral("Ctrl+Shift+B"))},
        {"mnuFont", "Font", QKeySequence(QStringLiteral("Ctrl+Shift+F"))},
        {"ToolButton3", "Add", QKeySequence(QStringLiteral("Ctrl+Shift+A"))},
        {"ToolButton5", "Add Root", QKeySequence(QStringLiteral("Ctrl+Alt+A"))},
        {"ToolButton7", "Delete", {}},
        {"ToolButton8", "Edit &Title", QKeySequence(QStringLiteral("Ctrl+T"))},
        {"ToolButton16", "Change Icon", {}},
        {"mnuSaveToBoilerPlate", "Save To Boiler Plate", {}},
        {"mnuHelpContents", "Contents", QKeySequence(QStringLiteral("F1"))},
        {"MenuItem64", "Halvarn's Software", {}},
        {"mnuAbout", "About", {}},
    };
    for (const Case &c : cases) {
        QAction *action = window.action(QString::fromLatin1(c.name));
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->text(), QString::fromLatin1(c.text)) << c.name;
        EXPECT_EQ(action->shortcut(), c.key) << c.name;
        EXPECT_FALSE(action->icon().isNull() && QByteArray(c.name).startsWith("ToolButton"))
            << c.name << " needs an icon on the tree tool bar";
    }
    const auto entries = [&](int menu) {
        QStringList texts;
        for (QAction *entry : window.menuBar()->actions().at(menu)->menu()->actions())
            texts << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
        return texts.join(u'|');
    };
    QStringList menus;
    for (QAction *menu : window.menuBar()->actions())
        menus << menu->text();
    EXPECT_EQ(menus.join(u'|'), QStringLiteral("&File|&Edit|F&ormating|&Tree|Tools|&Help"));
    // The File menu as it was, with Reopen, Open Backup and the organising commands added.
    EXPECT_EQ(entries(0),
              QStringLiteral("&New|&Open|&Reopen|&Save|Save &As|Save To Template|"
                             "Open &Backup...|-|&Import|&Export|Import Folder...|"
                             "Export Notebook...|Export Note as PDF...|-|&Print...|-|"
                             "&Exit"));
    EXPECT_EQ(entries(2),
              QStringLiteral("&Bold|&Italic|&Underline|-|Alignment|-|Set  Bulletted|"
                             "Increase &Indent|&Decrease Indent|-|Font"));
    EXPECT_EQ(entries(3),
              QStringLiteral("Add|Add Root|-|Delete|-|Edit &Title|-|Move &Up|Move &Down|"
                             "&Indent|&Outdent|-|&Sort Children by Title"));
    EXPECT_FALSE(window.action(QStringLiteral("MenuItem27"))->isEnabled());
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
