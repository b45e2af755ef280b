// Find and replace in the rich text editor through the modeless dialogs.
#include "FindReplace.h"
#include "FindDialog.h"
#include "RichTextControl.h"
#include "ScriptedDialogs.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test gets its own editor inside a parent window, scripted dialogs and a FindReplace wired
// to all three; changes counts calls to markChanged, so tests can tell whether an edit was
// reported.
class FindReplaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        commands.markChanged = [this] { ++changes; };
    }
    void TearDown() override
    {
        // Any dialog call made with an empty answer queue lands in unexpected; checking it here
        // fails the test that asked, naming what was asked.
        EXPECT_TRUE(dialogs.unexpected.isEmpty()) << dialogs.unexpected.join(u',').toStdString();
    }
    void setText(const QString &text)
    {
        // Clearing, inserting and then putting the caret at 0 leaves every test with no selection
        // at the start of the text.
        reEdit.clearContent();
        reEdit.insertPlainText(text);
        reEdit.setSelStart(0);
    }
    // Find next from the find dialog; the selection afterwards as (start, length).
    std::pair<int, int> findNext(FindDialog &dialog)
    {
        commands.FindDlgFind(dialog);
        return {reEdit.selStart(), reEdit.selLength()};
    }

    // Members are built in declaration order, so the window exists before reEdit takes it as
    // parent, and commands gets an editor, dialogs and window that are already built.
    QWidget window;
    RichTextControl reEdit {&window};
    ScriptedDialogs dialogs;
    FindReplace commands {reEdit, dialogs, window};
    int changes = 0;
};

TEST_F(FindReplaceTest, FindWalksThroughTheMatchesAndWrapsAround)
{
    setText(QStringLiteral("one cat, two Cat, concatenate"));
    FindDialog &find = commands.FindDlg();
    find.setFindText(QStringLiteral("cat"));
    reEdit.setSelStart(12); // a caret without selection: the search starts at the beginning
    // In "one cat, two Cat, concatenate" the matches start at 4, 13 and 21; each search begins
    // after the current selection, which is why the calls step through them in turn.
    EXPECT_EQ(findNext(find), std::pair(4, 3));
    EXPECT_EQ(findNext(find), std::pair(13, 3)) << "Cat matches without match case";
    EXPECT_EQ(findNext(find), std::pair(21, 3)) << "inside concatenate without whole word";
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(findNext(find), std::pair(4, 3)) << "past the last match the search wraps around";
    EXPECT_TRUE(dialogs.messages.isEmpty());
    find.setFindText(QStringLiteral("dog"));
    findNext(find);
    EXPECT_EQ(dialogs.messages, QStringList {QStringLiteral("Text not found")});
}

TEST_F(FindReplaceTest, OptionsDecideWhatMatches)
{
    setText(QStringLiteral("concatenate Cat cat"));
    FindDialog &find = commands.FindDlg();
    find.setFindText(QStringLiteral("cat"));
    struct Case
    {
        bool wholeWord, matchCase, up;
        int expected;
    };
    // In "concatenate Cat cat" "cat" occurs at 3, 12 and 16: whole word skips 3, match case alone
    // skips only the capital at 12 so 3 still wins, and both together leave only 16.
    const Case cases[] = {
        {false, false, false, 3}, {true, false, false, 12}, {false, true, false, 3},
        {true, true, false, 16},  {true, true, true, 16}, // the upward direction changes nothing
    };
    for (const Case &c : cases) {
        find.setWholeWord(c.wholeWord);
        find.setMatchCase(c.matchCase);
        find.setSearchUp(c.up);
        // Resetting the caret on each case makes the result depend only on the options, not on the
        // previous case's match.
        reEdit.setSelStart(0);
        EXPECT_EQ(findNext(find).first, c.expected) << c.wholeWord << c.matchCase << c.up;
    }
}

TEST_F(FindReplaceTest, EachDialogSearchesWithItsOwnTextAndOptions)
{
    setText(QStringLiteral("alpha beta ALPHA beta"));
    // The find dialog holds "beta", but the replace dialog's own button searches for its "ALPHA"
    // with match case, so lowercase alpha at 0 is passed over and the match is at 11.
    commands.FindDlg().setFindText(QStringLiteral("beta"));
    FindDialog &replace = commands.ReplaceDialog();
    replace.setFindText(QStringLiteral("ALPHA"));
    replace.setMatchCase(true);
    replace.findChild<QPushButton *>(QStringLiteral("btnFindNext"))->click();
    EXPECT_EQ(reEdit.selStart(), 11);
    EXPECT_EQ(reEdit.selText(), QStringLiteral("ALPHA"));
}

TEST_F(FindReplaceTest, ReplaceChangesTheSelectedMatchAndFindsTheNext)
{
    setText(QStringLiteral("a cat, a cat, a dog"));
    FindDialog &replace = commands.ReplaceDialog();
    replace.setFindText(QStringLiteral("cat"));
    replace.setReplaceText(QStringLiteral("lion"));
    commands.ReplaceDialogReplace(); // nothing selected yet: finds the first match only
    EXPECT_EQ(reEdit.plainText(), QStringLiteral("a cat, a cat, a dog"));
    EXPECT_EQ(reEdit.selText(), QStringLiteral("cat"));
    EXPECT_EQ(changes, 0);
    // The selection is now a match, so it is replaced and the search goes on; in "a lion, a cat, a
    // dog" the second cat starts at 10.
    commands.ReplaceDialogReplace();
    EXPECT_EQ(reEdit.plainText(), QStringLiteral("a lion, a cat, a dog"));
    EXPECT_EQ(reEdit.selStart(), 10) << "the next match is selected";
    // Replacing the last cat still edits the text, then the search for another finds none and
    // shows the message; changes counts only the two real replacements.
    commands.ReplaceDialogReplace();
    EXPECT_EQ(reEdit.plainText(), QStringLiteral("a lion, a lion, a dog"));
    EXPECT_EQ(dialogs.messages, QStringList {QStringLiteral("Text not found")});
    EXPECT_EQ(changes, 2);
}

TEST_F(FindReplaceTest, ReplaceAllReplacesFromTheStartAsOneUndoStep)
{
    setText(QStringLiteral("Cat cat concatenate cat"));
    reEdit.setSelStart(20);
    FindDialog &replace = commands.ReplaceDialog();
    replace.setFindText(QStringLiteral("cat"));
    replace.setReplaceText(QStringLiteral("a cat"));
    replace.setWholeWord(true);
    // Replace all starts at the beginning despite the caret at 20, so all three whole words, the
    // capitalised first Cat included, are replaced, and markChanged runs only once.
    replace.findChild<QPushButton *>(QStringLiteral("btnReplaceAll"))->click();
    EXPECT_EQ(reEdit.plainText(), QStringLiteral("a cat a cat concatenate a cat"))
        << "whole words only, and the replacement is not searched again";
    EXPECT_EQ(dialogs.messages, QStringList {QStringLiteral("3 occurrences replaced")});
    EXPECT_EQ(changes, 1);
    // One undo brings back the whole original text, which shows the three replacements form one
    // undo step.
    reEdit.undo();
    EXPECT_EQ(reEdit.plainText(), QStringLiteral("Cat cat concatenate cat"));

    replace.setFindText(QStringLiteral("dog"));
    // With no match, the not-found message is appended and changes stays at one.
    commands.ReplaceDialogReplaceAll();
    EXPECT_EQ(dialogs.messages.last(), QStringLiteral("Text not found"));
    EXPECT_EQ(changes, 1);
}

TEST_F(FindReplaceTest, DialogsAreModelessAndKeepTheirValues)
{
    // As the visibility checks below show, ToolButton86Click opens the find dialog and
    // btnSearchReplaceClick the replace dialog.
    commands.ToolButton86Click();
    commands.btnSearchReplaceClick();
    FindDialog &find = commands.FindDlg();
    EXPECT_TRUE(find.isVisible());
    EXPECT_FALSE(find.isModal());
    EXPECT_TRUE(commands.ReplaceDialog().isVisible());
    EXPECT_FALSE(find.searchUp()) << "the direction starts down";
    find.setFindText(QStringLiteral("kept"));
    find.setWholeWord(true);
    // Rejecting only hides the dialog; the next click shows the same object again, with its text
    // and options as they were left.
    find.reject();
    EXPECT_FALSE(find.isVisible());
    commands.ToolButton86Click();
    EXPECT_EQ(find.findText(), QStringLiteral("kept"));
    EXPECT_TRUE(find.wholeWord());
}

} // namespace
