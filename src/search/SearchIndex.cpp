#include "SearchIndex.h"

#include "TextMatcher.h"

#include <vector>

namespace {

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

void SearchIndex::setNote(int nodeId, IndexedNote note)
{
    m_notes[nodeId] = std::move(note);
}

void SearchIndex::removeNote(int nodeId)
{
    m_notes.erase(nodeId);
}

const IndexedNote *SearchIndex::note(int nodeId) const
{
    const auto it = m_notes.find(nodeId);
    return it == m_notes.end() ? nullptr : &it->second;
}

qsizetype SearchIndex::memoryBytes() const
{
    // Each entry of the table is a node with the key, the value and a link, plus a bucket.
    constexpr qsizetype kEntryOverhead = sizeof(void *) * 2 + sizeof(int);
    qsizetype bytes = qsizetype(m_notes.bucket_count() * sizeof(void *));
    for (const auto &[id, note] : m_notes)
        bytes += kEntryOverhead + note.memoryBytes();
    return bytes;
}

QString SearchIndex::context(QByteArrayView text, qsizetype begin, qsizetype end,
                             qsizetype maxBefore, qsizetype maxAfter)
{
    qsizetype from = begin;
    while (from > 0 && text[from - 1] != '\n' && begin - from < maxBefore)
        --from;
    bool cutBefore = from > 0 && text[from - 1] != '\n';
    if (cutBefore) {
        // Start at a word: after the first space, when there is one.
        const qsizetype space = text.sliced(from, begin - from).indexOf(' ');
        if (space >= 0)
            from += space + 1;
        while (from < begin && isContinuation(text[from]))
            ++from;
    }
    qsizetype to = end;
    while (to < text.size() && text[to] != '\n' && to - end < maxAfter)
        ++to;
    const bool cutAfter = to < text.size() && text[to] != '\n';
    if (cutAfter) {
        const qsizetype space = text.sliced(end, to - end).lastIndexOf(' ');
        if (space >= 0)
            to = end + space;
        while (to > end && to < text.size() && isContinuation(text[to]))
            --to;
    }
    QString result = QString::fromUtf8(text.sliced(from, to - from)).simplified();
    if (cutBefore)
        result.prepend(QStringLiteral("… "));
    if (cutAfter)
        result.append(QStringLiteral(" …"));
    return result;
}

QList<SearchHit> SearchIndex::search(const SearchQuery &query, const QList<NoteTitle> &notes) const
{
    QList<SearchHit> hits;
    if (query.isEmpty())
        return hits;
    std::vector<TextMatcher> matchers;
    for (const QString &term : query.terms)
        matchers.emplace_back(term, query.options.matchCase, query.options.wholeWords);

    for (const NoteTitle &entry : notes) {
        const QByteArray title = entry.title.toUtf8();
        const IndexedNote *indexed = note(entry.nodeId);
        const QByteArrayView body = indexed ? QByteArrayView(indexed->text) : QByteArrayView();
        SearchHit hit;
        bool everyTerm = true;
        qsizetype firstInBody = -1;
        TextMatcher::Match first;
        bool firstInTitle = false;
        for (size_t t = 0; t < matchers.size() && everyTerm; ++t) {
            const TextMatcher &matcher = matchers[t];
            const TextMatcher::Match inTitle = matcher.find(title);
            const TextMatcher::Match inBody = matcher.find(body);
            const int count = (inTitle.found() ? matcher.count(title) : 0)
                + (inBody.found() ? matcher.count(body) : 0);
            everyTerm = count > 0;
            hit.count += count;
            if (inTitle.found() && !firstInTitle) {
                firstInTitle = true;
                hit.term = query.terms[qsizetype(t)];
                first = inTitle;
            } else if (!firstInTitle && inBody.found()
                       && (firstInBody < 0 || inBody.begin < firstInBody)) {
                firstInBody = inBody.begin;
                hit.term = query.terms[qsizetype(t)];
                first = inBody;
            }
        }
        if (!everyTerm)
            continue;
        hit.nodeId = entry.nodeId;
        hit.title = entry.title;
        if (firstInTitle) {
            hit.field = NoteField::Title;
            hit.context = entry.title;
        } else {
            hit.field = indexed->fieldAt(first.begin);
            hit.context = context(body, first.begin, first.end);
        }
        hits.append(hit);
    }
    return hits;
}
