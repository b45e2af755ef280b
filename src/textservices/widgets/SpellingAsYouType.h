#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>

class QMenu;
class RichTextControl;
class SpellDictionary;

// Words of the note that the word list does not know are underlined with a red wave. Only the
// part of the note on screen is checked, a moment after the user stops typing or scrolling, so
// the size of the note never slows typing. The right mouse button on such a word offers the
// suggestions, "Add to dictionary" (a word list of the user's own) and "Ignore" (for this run).
class SpellingAsYouType : public QObject
{
    Q_OBJECT
public:
    // userListPath is the user's own word list, one word per line; read now when it exists.
    SpellingAsYouType(RichTextControl &edit, const SpellDictionary &dictionary,
                      QString userListPath, QObject *parent = nullptr);

    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    // Whether the word counts as right: in the word list, the user's list or ignored, or not a
    // word to check at all (holding a digit, or a single letter).
    bool isKnown(const QString &word) const;
    // Underlines the unknown words on screen now, instead of after the pause.
    void checkVisibleText();
    // Checks again after the pause, as after a new word list.
    void schedule();
    // The start and end of the first unknown word that ends after position, if any.
    std::optional<std::pair<int, int>> nextUnknownWord(int position) const;
    // The menu for a right click at position: suggestions and the two commands first when an
    // unknown word stands there, then the editor's own commands. The caller owns it.
    QMenu *menuAt(int position);
    void addToDictionary(const QString &word);
    void ignore(const QString &word);

    // How long the checker waits after the last key or scroll.
    static constexpr int kPauseMs = 300;
    // Called after a suggestion replaced a word, to mark the note as changed.
    std::function<void()> markChanged;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readUserList();

    RichTextControl &m_edit;
    const SpellDictionary &m_dictionary;
    QString m_userListPath;
    QSet<QString> m_userWords; // case-folded
    QSet<QString> m_ignored;   // case-folded
    QTimer m_pause;
    bool m_enabled = true;
};
