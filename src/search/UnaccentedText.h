#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// A text with its accents and other nonspacing marks taken off and compatibility forms made
// plain: each character's Unicode compatibility decomposition (NFKD) without the nonspacing
// marks, composed again. So "brulee" finds "brûlée", "fi" the ligature "ﬁ" and "2" the "²".
// Case is kept, as the matcher folds case itself and with match case "Creme" still differs from
// "creme". Spacing marks are kept: in Indic scripts they are vowels, not accents. Letters that have
// no decomposition stay as they are ("ø", "ł", "ß").
//
// Only what differs from the original is kept: the text when it changed, and where each changed
// character lies in both texts, to give a match back in the original.
class UnaccentedText
{
public:
    // Of UTF-8 text, the form the search index keeps.
    static UnaccentedText of(QByteArrayView original);
    static QString of(const QString &text);

    // The text to search: the original itself when taking the accents off changed nothing.
    QByteArrayView text(QByteArrayView original) const
    {
        return m_changed ? QByteArrayView(m_text) : original;
    }
    // The offset into the original of where a match of text() begins or ends. One that lies
    // inside what a character became takes in all of that character; an end takes in the marks
    // dropped right after it.
    qsizetype originalBegin(qsizetype offset) const;
    qsizetype originalEnd(qsizetype offset) const;
    qsizetype memoryBytes() const;

private:
    // One changed character: its bytes in text() and in the original.
    struct Change
    {
        qint32 begin;
        qint32 end;
        qint32 originalBegin;
        qint32 originalEnd;
    };
    // An offset inside what a character became goes to that character's start or end.
    qsizetype toOriginal(qsizetype offset, bool isEnd) const;

    QByteArray m_text;
    std::vector<Change> m_changes; // in order
    bool m_changed = false;
};
