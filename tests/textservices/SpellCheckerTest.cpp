// The spell panel: the word at the caret, its suggestions, and Replace through the clipboard.
#include "SpellChecker.h"
#include "AppError.h"
#include "RichTextControl.h"
#include "SpellPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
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

TEST_F(SpellCheckerTest, TheSameWordOrABlankLeavesThePanelAsItWas)
{
    setText(QStringLiteral("robrt  end"), 2);
    spell.actSpellExecute();
    panel().txtReplace->setText(QStringLiteral("edited"));
    spell.actSpellExecute();
    EXPECT_EQ(panel().txtReplace->text(), QStringLiteral("edited")) << "F7 twice on one word";

    reEdit.setSelStart(5); // the caret after the word, before a space: no word
    spell.actSpellExecute();
    EXPECT_TRUE(spell.FLastSpellWord.isEmpty());
    EXPECT_EQ(panel().txtNotFound->text(), QStringLiteral("robrt"));
    EXPECT_EQ(suggestions(), (QStringList {"robert", "rupert"}));

    panel().btnSpellClose->click();
    EXPECT_FALSE(panel().isVisibleTo(&page));
}

TEST_F(SpellCheckerTest, ReplacePastesTheSuggestionWithOneSpaceThroughTheClipboard)
{
    setText(QStringLiteral("the color red"), 5);
    spell.actSpellExecute();
    ASSERT_EQ(suggestions(), (QStringList {"collar", "colour"}));
    panel().lbSuggest->setCurrentRow(1);
    spell.lbSuggestClick();
    EXPECT_EQ(panel().txtReplace->text(), QStringLiteral("colour"));
    // The paste replaces the selection the user made; the word looked up is not selected for him.
    reEdit.setSelStart(4);
    reEdit.setSelLength(6);
    panel().btnReplace->click();
    EXPECT_EQ(reEdit.plainText(), QStringLiteral("the colour red"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("colour "));
    EXPECT_EQ(changes, 1);

    reEdit.setSelStart(0);
    panel().lbSuggest->setCurrentRow(0);
    spell.lbSuggestDblClick(); // a double click replaces at once
    EXPECT_EQ(reEdit.plainText(), QStringLiteral("collar the colour red"));
    EXPECT_EQ(changes, 2);
}

TEST_F(SpellCheckerTest, AnUnreadableWordListIsAnError)
{
    const QString path = folder.filePath(QStringLiteral("unreadable"));
    QDir().mkpath(path + QStringLiteral("/english.dict")); // a folder where the file should be
    EXPECT_THROW(spell.LoadDictionary(path), AppError);
}

} // namespace
