#include "SpellChecker.h"

#include "AppPaths.h"
#include "RichTextControl.h"
#include "SpellPanel.h"
#include "SpellingAsYouType.h"
#include "TextWords.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

SpellChecker::SpellChecker(RichTextControl &reEdit, QWidget *panelParent, QObject *parent)
    : QObject(parent), m_reEdit(reEdit), m_panel(new SpellPanel(panelParent)),
      m_asYouType(std::make_unique<SpellingAsYouType>(
          reEdit, m_dictionary, AppPaths::dataFolder() + QStringLiteral("user.dict")))
{
    m_asYouType->markChanged = [this] {
        if (markChanged)
            markChanged();
    };
    connect(m_panel->lbSuggest, &QListWidget::itemClicked, this, &SpellChecker::lbSuggestClick);
    connect(m_panel->lbSuggest, &QListWidget::itemDoubleClicked, this,
            &SpellChecker::lbSuggestDblClick);
    connect(m_panel->btnReplace, &QPushButton::clicked, this, &SpellChecker::btnReplaceClick);
    connect(m_panel->btnSpellClose, &QToolButton::clicked, this, &SpellChecker::btnSpellCloseClick);
}

SpellChecker::~SpellChecker() = default;

void SpellChecker::LoadDictionary(const QString &folder)
{
    beginLoadDictionary(folder);
    endLoadDictionary();
}

void SpellChecker::beginLoadDictionary(const QString &folder)
{
    const QString name = QStringLiteral("english.dict");
    if (folder.isEmpty())
        FDictionaryPath = AppPaths::shippedFile(name);
    else
        FDictionaryPath = folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
    m_loading = std::async(std::launch::async, [path = FDictionaryPath] {
        SpellDictionary dictionary;
        if (QFileInfo::exists(path))
            dictionary.loadFile(path);
        return dictionary;
    });
}

void SpellChecker::endLoadDictionary()
{
    if (!m_loading.valid())
        return;
    m_dictionary.load({});
    m_dictionary = m_loading.get();
    m_asYouType->schedule();
}

bool SpellChecker::SuggestForWord(const QString &word)
{
    const QString trimmed = TrimControls(word).toString();
    if (trimmed.isEmpty())
        return false;
    m_panel->txtNotFound->setText(word);
    m_panel->lbSuggest->clear();
    m_panel->txtReplace->clear();
    const QStringList suggestions = m_dictionary.rankedSuggestionsFor(trimmed);
    if (suggestions.isEmpty())
        return false;
    m_panel->lbSuggest->addItems(suggestions);
    m_panel->txtReplace->setText(suggestions.first());
    return true;
}

// F7 goes to the next word the word list does not know, from the word at the caret on and
// around the end of the note, and offers its suggestions; with none left it looks up the word at
// the caret.
void SpellChecker::actSpellExecute()
{
    const int caret = m_reEdit.selStart();
    // A word F7 selected before is done with: the search goes on after it.
    auto unknown = m_asYouType->nextUnknownWord(caret + m_reEdit.selLength());
    if (!unknown)
        unknown = m_asYouType->nextUnknownWord(0);
    if (unknown) {
        m_reEdit.setSelStart(unknown->first);
        m_reEdit.setSelLength(unknown->second - unknown->first);
    }
    const QString word = unknown ? m_reEdit.selText() : m_reEdit.GetWordAtPos(caret);
    if (word != FLastSpellWord) {
        SuggestForWord(word);
        FLastSpellWord = word;
    }
    m_panel->show();
}

void SpellChecker::lbSuggestClick()
{
    if (const QListWidgetItem *item = m_panel->lbSuggest->currentItem())
        m_panel->txtReplace->setText(item->text());
}

void SpellChecker::lbSuggestDblClick()
{
    lbSuggestClick();
    btnReplaceClick();
}

// The suggestion takes the place of the whole word at the caret (or of the selection), in one
// undo step; the clipboard is left alone.
void SpellChecker::btnReplaceClick()
{
    const QString replacement = m_panel->txtReplace->text();
    if (replacement.isEmpty())
        return;
    m_reEdit.setFocus();
    if (m_reEdit.replaceWordAtCaret(replacement) && markChanged)
        markChanged();
}

void SpellChecker::btnSpellCloseClick()
{
    m_panel->hide();
}
