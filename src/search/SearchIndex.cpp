#include "SearchIndex.h"

#include "TermFinder.h"
#include "TextMatcher.h"
#include "UnaccentedText.h"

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

// The order in which a search looks for its terms in a note: the term missing from the most notes
// so far first, so a note without it is left after one look, and the common terms are counted
// only in the notes that have every term.
class SearchIndex::TermOrder
{
public:
    explicit TermOrder(size_t terms) : m_order(terms), m_misses(terms, 0)
    {
        for (size_t t = 0; t < terms; ++t)
            m_order[t] = t;
    }
    size_t size() const { return m_order.size(); }
    size_t operator[](size_t k) const { return m_order[k]; }
    // The term at position k was missing from a note: it moves up past the terms missed less.
    void missed(size_t k)
    {
        ++m_misses[m_order[k]];
        for (; k > 0 && m_misses[m_order[k]] > m_misses[m_order[k - 1]]; --k)
            std::swap(m_order[k], m_order[k - 1]);
    }

private:
    std::vector<size_t> m_order;
    std::vector<int> m_misses;
};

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
        matchers.push_back(TermFinder::matcherFor(term, query.options));

    // A large notebook is searched in contiguous parts on the cores there are, each part's hits
    // in tree order, then put together in that order.
    const auto searchPart = [&](qsizetype begin, qsizetype end) {
        QList<SearchHit> found;
        TermOrder order(matchers.size());
        for (qsizetype i = begin; i < end; ++i) {
            if (std::optional<SearchHit> hit = match(query, matchers, order, notes[i]))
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
                                            TermOrder &order, const NoteTitle &entry) const
{
    // Without match accents both the title and the text are searched without their accents: the
    // title's taken off now (titles change), the text's when it was indexed.
    const bool accents = query.options.matchAccents;
    const QByteArray titleBytes = entry.title.toUtf8();
    const UnaccentedText titlePlain
        = accents ? UnaccentedText() : UnaccentedText::of(QByteArrayView(titleBytes));
    const QByteArrayView title = titlePlain.text(titleBytes);
    const IndexedNote *indexed = note(entry.nodeId);
    static const UnaccentedText kAsItIs;
    const UnaccentedText &bodyPlain = indexed && !accents ? indexed->unaccented : kAsItIs;
    const QByteArrayView original = indexed ? QByteArrayView(indexed->text) : QByteArrayView();
    const QByteArrayView body = bodyPlain.text(original);
    // First whether the note has every term, each looked for up to its first match (in the
    // title, else in the text), stopping at the first term it lacks.
    struct FirstMatches
    {
        TextMatcher::Match inTitle;
        std::optional<TextMatcher::Match> inBody; // looked for only when needed
    };
    std::vector<FirstMatches> firsts(matchers.size());
    for (size_t k = 0; k < order.size(); ++k) {
        const size_t t = order[k];
        FirstMatches &first = firsts[t];
        first.inTitle = matchers[t].find(title);
        if (!first.inTitle.found()) {
            first.inBody = matchers[t].find(body);
            if (!first.inBody->found()) {
                order.missed(k);
                return std::nullopt;
            }
        }
    }
    // Then every match of every term, and the first match: the first term found in the title,
    // else the earliest match in the text.
    SearchHit hit;
    qsizetype firstInBody = -1;
    TextMatcher::Match first;
    bool firstInTitle = false;
    for (size_t t = 0; t < matchers.size(); ++t) {
        const TextMatcher &matcher = matchers[t];
        const TextMatcher::Match inTitle = firsts[t].inTitle;
        const TextMatcher::Match inBody = firsts[t].inBody ? *firsts[t].inBody : matcher.find(body);
        hit.count += matcher.countFrom(title, inTitle) + matcher.countFrom(body, inBody);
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
        const qsizetype begin = bodyPlain.originalBegin(first.begin);
        hit.field = indexed->fieldAt(begin);
        hit.context = context(original, begin, bodyPlain.originalEnd(first.end));
    }
    return hit;
}
