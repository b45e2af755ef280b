#pragma once

#include "IndexedNote.h"
#include "SearchQuery.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <unordered_map>
#include <vector>

class TextMatcher;

// A note of the tree as the search sees it, in display order.
struct NoteTitle
{
    int nodeId = 0;
    QString title;
};

// One note that matches: where its first match lies and how many matches it has.
struct SearchHit
{
    int nodeId = 0;
    QString title;
    int count = 0; // every match of every term
    NoteField field = NoteField::Title; // of the first match
    QString term; // the term of the first match
    QString context; // the first match with a few words around it
};

// The plain text of every note, kept so that the whole notebook is searched without reading its
// RTF again. Titles are not kept: they come from the tree at each search, so a renamed note is
// found by its new title at once.
class SearchIndex
{
public:
    void setNote(int nodeId, IndexedNote note);
    void removeNote(int nodeId);
    bool contains(int nodeId) const { return m_notes.count(nodeId) > 0; }
    const IndexedNote *note(int nodeId) const;
    int size() const { return int(m_notes.size()); }
    // The bytes the index holds: the text, the note entries and the table around them.
    qsizetype memoryBytes() const;

    // The notes that match, in the order given. A note that is not in the index yet is searched
    // by its title only.
    QList<SearchHit> search(const SearchQuery &query, const QList<NoteTitle> &notes) const;

    // The match with up to about maxBefore bytes before it and maxAfter after it, cut at word
    // breaks and at line ends, "…" where something was cut.
    static QString context(QByteArrayView text, qsizetype begin, qsizetype end,
                           qsizetype maxBefore = 40, qsizetype maxAfter = 60);

private:
    class TermOrder;
    // The hit of one note, when it has every term. The terms are looked for in the order given,
    // which learns which terms are rare.
    std::optional<SearchHit> match(const SearchQuery &query,
                                   const std::vector<TextMatcher> &matchers, TermOrder &order,
                                   const NoteTitle &entry) const;

    std::unordered_map<int, IndexedNote> m_notes;
};
