#pragma once

#include <QString>
#include <QStringList>

// What the user asks the notebook search for.
struct SearchOptions
{
    bool matchCase = false;
    bool wholeWords = false;
    // Every word of the query somewhere in the note, in any order; otherwise the query is one
    // phrase.
    bool allWords = false;
    // Accented letters only match themselves; otherwise accents and other marks are left out of
    // the comparison, so "brulee" finds "brûlée" (and "brûlée" finds "brulee").
    bool matchAccents = false;
};

struct SearchQuery
{
    QStringList terms; // the phrase, or the words to find each on its own
    SearchOptions options;

    // The query from the text typed: white space at either end is dropped; with allWords the text
    // is split at white space. An empty text gives no terms.
    static SearchQuery parse(const QString &text, const SearchOptions &options);
    bool isEmpty() const { return terms.isEmpty(); }
};
