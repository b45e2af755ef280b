// The spell panel: the word at the caret, its suggestions, and Replace through the clipboard.
#include "SpellChecker.h"
#include "AppError.h"
#include "RichTextControl.h"
#include "SpellPanel.h"
#include "SpellingAsYouType.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class SpellCheckerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        writeWordList("Robert\nRupert\ncolour\ncollar\nCOLOUR\n");
        spell.LoadDictionary(folder.path());
        spell.markChanged = [this] { ++changes; };
    }
    void writeWordList(const QByteArray &bytes)
    {
        QFile file(folder.filePath(QStringLiteral("english.dict")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void setText(const QString &text, int caret)
    {
        reEdit.clearContent();
        reEdit.insertPlainText(text);
        reEdit.setSelStart(caret);
    }
    QStringList suggestions() const
    {
        QStringList items;
        for (int i = 0; i < panel().lbSuggest->count(); ++i)
            items.append(panel().lbSuggest->item(i)->text());
        return items;
    }
    SpellPanel &panel() const { return *spell.pnlSpell(); }

    QTemporaryDir folder;
    QWidget page;
    RichTextControl reEdit {&page};
    SpellChecker spell {reEdit, &page};
    int changes = 0;
};

TEST_F(SpellCheckerTest, LoadsTheWordListBesideTheProgram)
{
    EXPECT_EQ(spell.FDictionaryPath, folder.filePath(QStringLiteral("english.dict")));
    EXPECT_EQ(spell.dictionary().FDictionary(),
              (QStringList {"collar", "colour", "Robert", "Rupert"}));
    spell.LoadDictionary(folder.filePath(QStringLiteral("elsewhere")));
    EXPECT_TRUE(spell.dictionary().FDictionary().isEmpty()) << "a missing list knows no words";
    EXPECT_FALSE(spell.SuggestForWord(QStringLiteral("robrt")));
    EXPECT_EQ(panel().txtNotFound->text(), QStringLiteral("robrt"));
    EXPECT_EQ(panel().lbSuggest->count(), 0);
    EXPECT_TRUE(panel().txtReplace->text().isEmpty());
}

TEST_F(SpellCheckerTest, F7OffersSameSoundingWordsForTheWordAtTheCaret)
{
    struct Case
    {
        QString text;
        int caret;
        QString shown;
        QStringList offered;
    };
    const Case cases[] = {
        {QStringLiteral("see robrt run"), 6, QStringLiteral("robrt"), {"robert", "rupert"}},
        {QStringLiteral("see Robrt run"), 4, QStringLiteral("Robrt"), {"Robert", "Rupert"}},
        {QStringLiteral("a ROBERT b"), 5, QStringLiteral("ROBERT"), {}}, // in the list
        {QStringLiteral("colr!"), 0, QStringLiteral("colr"), {"collar", "colour"}},
    };
    for (const Case &c : cases) {
        setText(c.text, c.caret);
        spell.actSpellExecute();
        EXPECT_TRUE(panel().isVisibleTo(&page));
        EXPECT_EQ(spell.FLastSpellWord, c.shown);
        EXPECT_EQ(panel().txtNotFound->text(), c.shown);
        EXPECT_EQ(suggestions(), c.offered) << c.text.toStdString();
        EXPECT_EQ(panel().txtReplace->text(), c.offered.value(0));
    }
}

// F7 selects the next word the list does not know, from the word at the caret on and round the
// end of the note, and offers its suggestions, nearest first.
TEST_F(SpellCheckerTest, F7GoesToTheNextUnknownWordAndRoundTheEnd)
{
    setText(QStringLiteral("robrt and colr"), 2);
    spell.actSpellExecute();
    EXPECT_EQ(reEdit.selText(), QStringLiteral("robrt"));
    EXPECT_EQ(suggestions(), (QStringList {"robert", "rupert"}));
    spell.actSpellExecute(); // "and" is not in this list either
    EXPECT_EQ(reEdit.selText(), QStringLiteral("and"));
    spell.actSpellExecute();
    EXPECT_EQ(reEdit.selText(), QStringLiteral("colr"));
    EXPECT_EQ(suggestions().value(0), QStringLiteral("collar")) << "one letter away comes first";
    spell.actSpellExecute();
    EXPECT_EQ(reEdit.selText(), QStringLiteral("robrt")) << "round the end of the note";

    panel().btnSpellClose->click();
    EXPECT_FALSE(panel().isVisibleTo(&page));
}

// Replace puts the suggestion in place of the selection or of the whole word at the caret, as one
// undo step, and leaves the clipboard alone.
TEST_F(SpellCheckerTest, ReplaceSwapsTheWordWithoutTheClipboard)
{
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    setText(QStringLiteral("the color red"), 5);
    spell.actSpellExecute();
    ASSERT_EQ(reEdit.selText(), QStringLiteral("color"));
    panel().lbSuggest->setCurrentRow(1);
    spell.lbSuggestClick();
    const QString chosen = panel().txtReplace->text();
    panel().btnReplace->click();
    EXPECT_EQ(reEdit.plainText(), QStringLiteral("the %1 red").arg(chosen));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_EQ(changes, 1);
    reEdit.undo();
    EXPECT_EQ(reEdit.plainText(), QStringLiteral("the color red")) << "one undo step";

    reEdit.setSelStart(6); // the caret inside the word, nothing selected
    panel().lbSuggest->setCurrentRow(0);
    spell.lbSuggestDblClick(); // a double click replaces at once
    EXPECT_EQ(reEdit.plainText(),
              QStringLiteral("the %1 red").arg(panel().lbSuggest->item(0)->text()));
    EXPECT_EQ(changes, 2);
}

TEST_F(SpellCheckerTest, AnUnreadableWordListIsAnError)
{
    const QString path = folder.filePath(QStringLiteral("unreadable"));
    QDir().mkpath(path + QStringLiteral("/english.dict")); // a folder where the file should be
    EXPECT_THROW(spell.LoadDictionary(path), AppError);
}

} // namespace

// While Qt lays out a long note in the background, the end of the note can be in view before
// the middle has a layout: the check marks only words in view, not the whole note.
TEST_F(SpellCheckerTest, TheCheckAsYouTypeMarksOnlyWordsInView)
{
    QString text;
    for (int paragraph = 0; paragraph < 3000; ++paragraph)
        text += QStringLiteral("colour collar wrold colour collar Rupert colour\n");
    page.resize(600, 400);
    reEdit.setGeometry(0, 0, 600, 400);
    reEdit.setPlainText(text);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    SpellingAsYouType &checker = spell.asYouType();
    checker.setEnabled(true);
    for (const QTextCursor::MoveOperation place : {QTextCursor::Start, QTextCursor::End}) {
        reEdit.moveCursor(place);
        checker.checkVisibleText();
        const QList<QTextCursor> &marks = reEdit.underlinedWords();
        EXPECT_GE(marks.size(), 1) << place;
        EXPECT_LE(marks.size(), 60) << place << ": about 20 lines are in view";
        for (const QTextCursor &mark : marks)
            EXPECT_EQ(mark.selectedText(), QStringLiteral("wrold"));
    }
}
