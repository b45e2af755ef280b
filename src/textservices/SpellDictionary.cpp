#include "SpellDictionary.h"

#include "FileIO.h"
#include "RtfCodePage.h"
#include "SoundCode.h"
#include "TextWords.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

namespace {

QString lowerAscii(QString text)
{
    for (QChar &ch : text) {
        if (ch >= u'A' && ch <= u'Z')
            ch = QChar(ch.unicode() + 32);
    }
    return text;
}

bool startsWithAsciiCapital(const QString &word)
{
    return !word.isEmpty() && word[0] >= u'A' && word[0] <= u'Z';
}

// Sound codes are compared ignoring case; they differ only in their first character.
QString indexKey(const QString &code)
{
    if (code.isEmpty())
        return code;
    if (code.size() > 1 && code[0].isHighSurrogate() && code[1].isLowSurrogate()) {
        const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(code[0], code[1]));
        return QString::fromUcs4(&folded, 1) + code.mid(2);
    }
    const QChar folded = code[0].toCaseFolded();
    if (folded == code[0])
        return code; // shared, not copied
    QString key = code;
    key[0] = folded;
    return key;
}

bool sameIgnoringCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch != u'\r' && ch != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

bool before(const QString &a, const QString &b)
{
    return a < b;
}

bool before(const QCollatorSortKey &a, const QCollatorSortKey &b)
{
    return a.compare(b) < 0;
}

// The entries in the order of their keys; of entries with equal keys only the first one read.
template<typename Key>
QStringList sortedUnique(const QStringList &entries,
                         const std::function<Key(const QString &)> &keyOf)
{
    std::vector<Key> keys;
    keys.reserve(static_cast<size_t>(entries.size()));
    for (const QString &entry : entries)
        keys.push_back(keyOf(entry));
    std::vector<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so that of equal entries the first one read comes first.
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return before(keys[a], keys[b]); });
    QStringList sorted;
    sorted.reserve(entries.size());
    for (size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || before(keys[order[i - 1]], keys[order[i]]))
            sorted.append(entries[order[i]]);
    }
    return sorted;
}

} // namespace

SpellDictionary::SpellDictionary()
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

void SpellDictionary::loadFile(const QString &path)
{
    load(splitLines(rtf::decodePlainText(FileIO::readAll(path))));
}

void SpellDictionary::load(const QStringList &entries)
{
    // Sorting compares keys made once per entry rather than collating entries again in every
    // comparison. The C locale collates by case-folded characters; other locales give their
    // collator's sort keys.
    if (m_collator.locale().language() == QLocale::C)
        m_entries = sortedUnique<QString>(
            entries, [](const QString &entry) { return entry.toCaseFolded(); });
    else
        m_entries = sortedUnique<QCollatorSortKey>(
            entries, [this](const QString &entry) { return m_collator.sortKey(entry); });
    BuildDictionaryKeys();
}

void SpellDictionary::BuildDictionaryKeys()
{
    m_keys.clear();
    m_keys.reserve(m_entries.size());
    m_index.clear();
    m_index.reserve(m_entries.size() / 4);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        // The entry is lower-cased in ASCII before its code is taken; that changes nothing, as
        // the code upper-cases its first letter and keeps only digits after it.
        const QStringView word = TrimControls(m_entries[i]);
        m_keys.append(word.isEmpty() ? QString() : SoundCode(word));
        if (!word.isEmpty())
            m_index[indexKey(m_keys.last())].append(static_cast<int>(i));
    }
}

bool SpellDictionary::contains(const QString &word) const
{
    const auto at = std::lower_bound(m_entries.cbegin(), m_entries.cend(), word,
                                     [this](const QString &entry, const QString &wanted) {
                                         return m_collator.compare(entry, wanted) < 0;
                                     });
    return at != m_entries.cend() && m_collator.compare(*at, word) == 0;
}

QString SpellDictionary::adjustCase(const QString &entry, bool capital) const
{
    if (!capital)
        return lowerAscii(entry);
    QString word = entry;
    if (!word.isEmpty() && word[0] >= u'a' && word[0] <= u'z')
        word[0] = QChar(word[0].unicode() - 32);
    return word;
}

QStringList SpellDictionary::suggestionsFor(const QString &word) const
{
    const QString lower = lowerAscii(word);
    if (lower.isEmpty() || contains(lower))
        return {};
    const auto matches = m_index.constFind(indexKey(SoundCode(lower)));
    if (matches == m_index.cend())
        return {};
    const bool capital = startsWithAsciiCapital(word);
    QStringList suggestions;
    QSet<QString> offered; // in lower-case ASCII
    for (const int i : *matches) {
        QString suggestion = adjustCase(m_entries[i], capital);
        if (!offered.contains(lowerAscii(suggestion))) {
            offered.insert(lowerAscii(suggestion));
            suggestions.append(std::move(suggestion));
        }
    }
    return suggestions;
}

QStringList SpellDictionary::rankedSuggestionsFor(const QString &word) const
{
    QStringList suggestions = suggestionsFor(word);
    const QString typed = word.trimmed();
    std::vector<std::pair<int, QString>> ranked;
    ranked.reserve(size_t(suggestions.size()));
    for (QString &suggestion : suggestions)
        ranked.emplace_back(editDistance(typed, suggestion), std::move(suggestion));
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList result;
    for (auto &[distance, suggestion] : ranked)
        result.append(std::move(suggestion));
    return result;
}

int SpellDictionary::editDistance(const QString &a, const QString &b)
{
    const QString x = a.toCaseFolded();
    const QString y = b.toCaseFolded();
    const qsizetype n = x.size();
    const qsizetype m = y.size();
    // Three rows of the optimal string alignment table: two back for a swap.
    std::vector<int> before(size_t(m + 1)), previous(size_t(m + 1)), current(size_t(m + 1));
    for (qsizetype j = 0; j <= m; ++j)
        previous[size_t(j)] = int(j);
    for (qsizetype i = 1; i <= n; ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= m; ++j) {
            const int change = x[i - 1] == y[j - 1] ? 0 : 1;
            int best = std::min({previous[size_t(j)] + 1, current[size_t(j - 1)] + 1,
                                 previous[size_t(j - 1)] + change});
            if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1])
                best = std::min(best, before[size_t(j - 2)] + 1);
            current[size_t(j)] = best;
        }
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[size_t(m)];
}

QStringList SpellDictionary::suggestionsByScan(const QString &word) const
{
    const QString lower = lowerAscii(word);
    if (lower.isEmpty() || contains(lower))
        return {};
    const QString code = SoundCode(lower);
    const bool capital = startsWithAsciiCapital(word);
    QStringList keys = m_keys;
    QStringList suggestions;
    for (;;) {
        const auto match = std::find_if(keys.begin(), keys.end(), [&](const QString &key) {
            return sameIgnoringCase(key, code);
        });
        if (match == keys.end())
            break;
        const QString suggestion = adjustCase(m_entries[match - keys.begin()], capital);
        const bool listed
            = std::any_of(suggestions.cbegin(), suggestions.cend(), [&](const QString &item) {
                  return lowerAscii(item) == lowerAscii(suggestion);
              });
        if (!listed)
            suggestions.append(suggestion);
        *match = QStringLiteral("999999999999999");
    }
    return suggestions;
}
