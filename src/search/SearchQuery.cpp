#include "SearchQuery.h"

SearchQuery SearchQuery::parse(const QString &text, const SearchOptions &options)
{
    SearchQuery query;
    query.options = options;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return query;
    if (options.allWords) {
        // Tabs and other white space separate words as spaces do.
        query.terms = trimmed.simplified().split(u' ', Qt::SkipEmptyParts);
        query.terms.removeDuplicates();
    } else {
        query.terms = {trimmed};
    }
    return query;
}
