#include "SpellChecker.h"

#include "AppPaths.h"
#include "RichTextControl.h"
#include "SpellPanel.h"
#include "TextWords.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

SpellChecker::SpellChecker(RichTextControl &reEdit, QWidget *panelParent, QObject *parent)
    : QObject(parent), m_reEdit(reEdit), m_panel(new SpellPanel(panelParent))
{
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
}

bool SpellChecker::SuggestForWord(const QString &word)
{
    const QString trimmed = TrimControls(word).toString();
    if (trimmed.isEmpty())
        return false;
    m_panel->txtNotFound->setText(word);
    m_panel->lbSuggest->clear();
    m_panel->txtReplace->clear();
    const QStringList suggestions = m_dictionary.suggestionsFor(trimmed);
    if (suggestions.isEmpty())
        return false;
    m_panel->lbSuggest->addItems(suggestions);
    m_panel->txtReplace->setText(suggestions.first());
    return true;
}

void SpellChecker::actSpellExecute()
{
    const QString word = m_reEdit.GetWordAtPos(m_reEdit.selStart());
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

// The word goes in through the clipboard, as a paste: it replaces the selection or goes in at
// the caret, and the clipboard keeps it afterwards.
void SpellChecker::btnReplaceClick()
{
    QGuiApplication::clipboard()->setText(m_panel->txtReplace->text() + u' ');
    m_reEdit.paste();
    m_reEdit.setFocus();
    if (markChanged)
        markChanged();
}

void SpellChecker::btnSpellCloseClick()
{
    m_panel->hide();
}
