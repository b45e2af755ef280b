#pragma once

#include <QCollator>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The spell checker's word list: the entries in the user locale's case-insensitive collation
// order with duplicates dropped (the first one read stays), and beside them the sound code of
// every entry. The suggestions for a word are the entries that share its sound code, in list
// order; an index from sound code to entries finds them without scanning the whole list.
class SpellDictionary
{
public:
    SpellDictionary();

    // Replaces the list with the file's lines (UTF-8, or else Windows-1252; lines end in CR LF,
    // LF or CR). Throws AppError when the file cannot be read; the list is then left as it was.
    void loadFile(const QString &path);
    // Replaces the list with these entries, taken as they stand.
    void load(const QStringList &entries);

    // The sorted entries and, at the same index, their sound codes (empty for an entry that is
    // empty after trimming, which is never suggested).
    const QStringList &FDictionary() const { return m_entries; }
    const QStringList &FDictionaryKeys() const { return m_keys; }

    // Whether the list holds the word, by its collation (so letter case does not matter).
    bool contains(const QString &word) const;
    // What the spell panel offers for a word (trimmed, not empty): nothing when the word is in
    // the list lower-cased in ASCII, otherwise every entry whose sound code equals the word's,
    // in list order, with its first letter upper-cased when the word starts with a capital A to Z
    // and all lower-cased in ASCII otherwise, each spelling once whatever its ASCII case.
    QStringList suggestionsFor(const QString &word) const;
    // The suggestions as the user is offered them: the nearest spellings first (by the number of
    // letters to insert, delete, change or swap), words as near as each other in list order.
    QStringList rankedSuggestionsFor(const QString &word) const;
    // Letters to insert, delete, change or swap next to each other to turn a into b, ignoring
    // letter case.
    static int editDistance(const QString &a, const QString &b);
    // The same suggestions found by scanning a copy of every sound code once per suggestion,
    // marking each match as used: the plain method, kept to check the index against.
    QStringList suggestionsByScan(const QString &word) const;

private:
    void BuildDictionaryKeys();
    QString adjustCase(const QString &entry, bool capital) const;

    QCollator m_collator;
    QStringList m_entries;
    QStringList m_keys;
    QHash<QString, QList<int>> m_index; // case-folded sound code -> entry indexes, ascending
};
