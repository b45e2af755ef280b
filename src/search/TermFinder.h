#pragma once

#include "SearchQuery.h"
#include "TextMatcher.h"

#include <QString>

#include <optional>
#include <utility>

// One term as the notebook search looks for it, in the index and in the note on show alike: its
// letters without their accents unless accents are to match (see UnaccentedText), their case
// folded unless case is to match.
class TermFinder
{
public:
    TermFinder(const QString &term, const SearchOptions &options);

    // The matcher for text whose accents were taken off as options ask (UnaccentedText).
    static TextMatcher matcherFor(const QString &term, const SearchOptions &options);

    // The first match in text starting at or after the position from, as positions in text
    // (UTF-16): where it begins and ends. None when there is none.
    std::optional<std::pair<qsizetype, qsizetype>> findIn(const QString &text,
                                                          qsizetype from = 0) const;

private:
    TextMatcher m_matcher;
    bool m_matchAccents;
};
