#pragma once

#include "SpellDictionary.h"

#include <QObject>
#include <QString>

#include <functional>
#include <future>
#include <memory>

class RichTextControl;
class SpellPanel;
class SpellingAsYouType;

// The spell checker of the rich text editor: unknown words are underlined as the user types,
// F7 goes to the next one and shows the spell panel with the words of the word list that sound
// like it, nearest first; Replace puts the chosen one in its place.
class SpellChecker : public QObject
{
    Q_OBJECT
public:
    // The panel is made a child of panelParent, which places it.
    SpellChecker(RichTextControl &reEdit, QWidget *panelParent, QObject *parent = nullptr);
    ~SpellChecker() override;

    SpellPanel *pnlSpell() const { return m_panel; }
    SpellingAsYouType &asYouType() const { return *m_asYouType; }
    const SpellDictionary &dictionary() const { return m_dictionary; }

    // Loads "english.dict" from the folder (the program's by default) when it exists; a missing
    // list leaves the checker knowing no words. Throws AppError when the file cannot be read.
    void LoadDictionary(const QString &folder = QString());
    // The same in two halves, so the list can be read on another thread while start-up waits:
    // the second half takes the list over and raises any error of reading it.
    void beginLoadDictionary(const QString &folder = QString());
    void endLoadDictionary();
    // Shows the word and its suggestions on the panel; false when there is none (and when the
    // word is blank, which leaves the panel as it was).
    bool SuggestForWord(const QString &word);

    void actSpellExecute();
    void lbSuggestClick();
    void lbSuggestDblClick();
    void btnReplaceClick();
    void btnSpellCloseClick();

    QString FDictionaryPath;
    QString FLastSpellWord;
    // Called after Replace changed the text, to mark the note as changed.
    std::function<void()> markChanged;

private:
    RichTextControl &m_reEdit;
    SpellPanel *m_panel;
    SpellDictionary m_dictionary;
    std::unique_ptr<SpellingAsYouType> m_asYouType;
    std::future<SpellDictionary> m_loading;
};
