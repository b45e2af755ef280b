#include "SearchIndex.h"

#include "TextMatcher.h"

#include <algorithm>
#include <future>
#include <thread>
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

    // A large notebook is searched in contiguous parts on the cores there are, each part's hits
    // in tree order, then put together in that order.
    const auto searchPart = [&](qsizetype begin, qsizetype end) {
        QList<SearchHit> found;
        for (qsizetype i = begin; i < end; ++i) {
            if (std::optional<SearchHit> hit = match(query, matchers, notes[i]))
                found.append(std::move(*hit));
        }
        return found;
    };
    constexpr qsizetype kNotesPerPart = 256;
    const qsizetype parts = std::clamp<qsizetype>(
        std::min<qsizetype>(notes.size() / kNotesPerPart, std::thread::hardware_concurrency()), 1,
        8);
    if (parts == 1)
        return searchPart(0, notes.size());
    std::vector<std::future<QList<SearchHit>>> results;
    for (qsizetype p = 1; p < parts; ++p)
        results.push_back(std::async(std::launch::async, searchPart, notes.size() * p / parts,
                                     notes.size() * (p + 1) / parts));
    hits = searchPart(0, notes.size() / parts);
    for (auto &result : results)
        hits.append(result.get());
    return hits;
}

std::optional<SearchHit> SearchIndex::match(const SearchQuery &query,
                                            const std::vector<TextMatcher> &matchers,
                                            const NoteTitle &entry) const
{
    const QByteArray title = entry.title.toUtf8();
    const IndexedNote *indexed = note(entry.nodeId);
    const QByteArrayView body = indexed ? QByteArrayView(indexed->text) : QByteArrayView();
    SearchHit hit;
    qsizetype firstInBody = -1;
    TextMatcher::Match first;
    bool firstInTitle = false;
    for (size_t t = 0; t < matchers.size(); ++t) {
        const TextMatcher &matcher = matchers[t];
        const TextMatcher::Match inTitle = matcher.find(title);
        const TextMatcher::Match inBody = matcher.find(body);
        const int count = matcher.countFrom(title, inTitle) + matcher.countFrom(body, inBody);
        if (count == 0)
            return std::nullopt; // every term must be found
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
    hit.nodeId = entry.nodeId;
    hit.title = entry.title;
    if (firstInTitle) {
        hit.field = NoteField::Title;
        hit.context = entry.title;
    } else {
        hit.field = indexed->fieldAt(first.begin);
        hit.context = context(body, first.begin, first.end);
    }
    return hit;
}
