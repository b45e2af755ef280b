// Word count, spell check and find and replace through the real main window, with scripted
// dialogs (the test main gives the run a settings folder of its own).
#include "AppPaths.h"
#include "FindDialog.h"
#include "FindReplace.h"
#include "Notebook.h"
#include "RichTextControl.h"
#include "ScriptedDialogs.h"
#include "SpellChecker.h"
#include "SpellPanel.h"
#include "TfrmMain.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class TextServices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        window = std::make_unique<TfrmMain>(dialogs);
        window->FormCreate({{}, 0});
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        EXPECT_TRUE(dialogs.unexpected.isEmpty()) << dialogs.unexpected.join(u',').toStdString();
    }
    // A note to work on: the editor pages edit the note on show.
    void addNote()
    {
        dialogs.inputAnswers.enqueue(QStringLiteral("Note"));
        window->action(QStringLiteral("ToolButton5"))->trigger();
    }
    void type(const QString &text)
    {
        window->reEdit()->setFocus();
        QTest::keyClicks(window->reEdit(), text);
    }
    template<typename Widget> Widget *child(const QObject &parent, const char *name)
    {
        auto *widget = parent.findChild<Widget *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QTemporaryDir home; // holds the test's word list
    ScriptedDialogs dialogs;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(TextServices, WordCountIsOfferedOnTheRichTextPageAndShowsTheCount)
{
    QAction *wordCount = window->action(QStringLiteral("MenuItem27"));
    ASSERT_NE(wordCount, nullptr);
    EXPECT_EQ(wordCount->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    EXPECT_FALSE(wordCount->isEnabled()) << "created disabled";
    window->Timer1Timer();
    EXPECT_FALSE(wordCount->isEnabled()) << "no note is on show";
    addNote();
    window->Timer1Timer();
    EXPECT_TRUE(wordCount->isEnabled());
    wordCount->trigger();
    EXPECT_EQ(dialogs.messages, QStringList {QStringLiteral("Current Editor File\n\r0")});

    type(QStringLiteral("It's a cat-like \"cat\"."));
    wordCount->trigger();
    EXPECT_EQ(dialogs.messages.last(), QStringLiteral("Current Editor File\n\r5"));

    window->setPageIndex(1);
    window->Timer1Timer();
    EXPECT_FALSE(wordCount->isEnabled());
}

TEST_F(TextServices, F7ShowsSuggestionsAndReplaceTakesTheChoice)
{
    addNote();
    EXPECT_EQ(window->spelling().FDictionaryPath,
              AppPaths::programFolder() + QStringLiteral("english.dict"));
    QFile list(home.filePath(QStringLiteral("english.dict")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("Rupert\nRobert\nthe\n");
    list.close();
    window->spelling().LoadDictionary(home.path());

    SpellPanel &panel = *child<SpellPanel>(*window, "pnlSpell");
    EXPECT_FALSE(panel.isVisible());
    type(QStringLiteral("the robrt"));
    window->reEdit()->setSelStart(5);
    QAction *spell = window->action(QStringLiteral("actSpell"));
    EXPECT_EQ(spell->shortcut(), QKeySequence(Qt::Key_F7));
    spell->trigger();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.width(), 170);
    EXPECT_GE(panel.geometry().left(), window->reEdit()->geometry().right()) << "beside the editor";
    ASSERT_EQ(panel.lbSuggest->count(), 2);
    EXPECT_EQ(panel.lbSuggest->item(0)->text(), QStringLiteral("robert"));
    EXPECT_EQ(panel.txtReplace->text(), QStringLiteral("robert"));

    window->reEdit()->setSelStart(4);
    window->reEdit()->setSelLength(5);
    panel.btnReplace->click();
    EXPECT_EQ(window->reEdit()->plainText(), QStringLiteral("the robert"));
    EXPECT_TRUE(window->notebook().FChanged);
    panel.btnSpellClose->click();
    EXPECT_FALSE(panel.isVisible());
    child<QToolButton>(*window, "btnSpell")->click(); // the tool button runs the same command
    EXPECT_TRUE(panel.isVisible());
}

TEST_F(TextServices, FindAndReplaceDialogsWorkOnTheNote)
{
    addNote();
    type(QStringLiteral("red fish blue fish"));
    window->action(QStringLiteral("mnuFind"))->trigger();
    FindDialog &find = window->findReplace().FindDlg();
    ASSERT_TRUE(find.isVisible());
    find.setFindText(QStringLiteral("fish"));
    QPushButton *next = child<QPushButton>(find, "btnFindNext");
    next->click();
    EXPECT_EQ(window->reEdit()->selStart(), 4);
    next->click();
    EXPECT_EQ(window->reEdit()->selStart(), 14);
    next->click(); // past the last one the search goes round to the top and says so
    EXPECT_EQ(window->reEdit()->selStart(), 4);
    EXPECT_EQ(window->statusText(2), QStringLiteral("Search wrapped to the top"));
    find.setFindText(QStringLiteral("whale"));
    next->click();
    EXPECT_EQ(dialogs.messages, QStringList {QStringLiteral("Text not found")});
    find.reject();
    EXPECT_FALSE(find.isVisible());

    window->notebook().FChanged = false;
    child<QToolButton>(*window, "btnSearchReplace1")->click();
    FindDialog &replace = window->findReplace().ReplaceDialog();
    ASSERT_TRUE(replace.isVisible());
    replace.setFindText(QStringLiteral("FISH"));
    replace.setReplaceText(QStringLiteral("bird"));
    child<QPushButton>(replace, "btnReplaceAll")->click();
    EXPECT_EQ(window->reEdit()->plainText(), QStringLiteral("red bird blue bird"));
    EXPECT_EQ(dialogs.messages.last(), QStringLiteral("2 occurrences replaced"));
    EXPECT_TRUE(window->notebook().FChanged);
}

} // namespace
