// The search index without any window: matching, the search over notes and the index built from
// a notebook's records.
#include "SearchIndex.h"
#include "IndexBuilder.h"
#include "NoteRecords.h"
#include "NotebookXml.h"
#include "TermFinder.h"
#include "TextMatcher.h"
#include "UnaccentedText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

struct MatchCase
{
    const char *name;
    QString text;
    QString term;
    bool matchCase;
    bool wholeWords;
    int count;
    int firstBegin; // byte offset of the first match, -1 for none
};

class TextMatcherTable : public ::testing::TestWithParam<MatchCase>
{
};

TEST_P(TextMatcherTable, FindsAndCounts)
{
    const MatchCase &c = GetParam();
    const QByteArray text = c.text.toUtf8();
    const TextMatcher matcher(c.term, c.matchCase, c.wholeWords);
    EXPECT_EQ(matcher.count(text), c.count);
    EXPECT_EQ(matcher.find(text).begin, c.firstBegin);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextMatcherTable,
    ::testing::Values(
        MatchCase {"IgnoresAsciiCase", "Garden garden GARDEN", "garden", false, false, 3, 0},
        MatchCase {"MatchCaseIsExact", "Garden garden GARDEN", "garden", true, false, 1, 7},
        MatchCase {"FoldsAccentedLetters", QStringLiteral("Café CAFÉ café"), QStringLiteral("CAFÉ"),
                   false, false, 3, 0},
        MatchCase {"FirstLetterAccented", QStringLiteral("x Éclair éclair"),
                   QStringLiteral("éclair"), false, false, 2, 2},
        MatchCase {"WholeWordsSkipInsideWords", "cat concat cats cat_ cat.", "cat", false, true, 2,
                   0},
        MatchCase {"WholeWordsWithMatchCase", "Cat cat cats", "cat", true, true, 1, 4},
        MatchCase {"WholeWordAfterAccentedLetter", QStringLiteral("écat cat"),
                   QStringLiteral("cat"), false, true, 1, 6},
        MatchCase {"PhraseWithSpace", "see you soon, see you", "see you", false, false, 2, 0},
        MatchCase {"OverlapsCountOnce", "aaaa", "aa", false, false, 2, 0},
        MatchCase {"NothingInEmptyText", "", "a", false, false, 0, -1},
        MatchCase {"TermLongerThanText", "ab", "abc", false, false, 0, -1},
        MatchCase {"NonLatinScript", QStringLiteral("Привет мир ПРИВЕТ"), QStringLiteral("привет"),
                   false, true, 2, 0},
        // Long texts are scanned 16 bytes at a time: matches on either side of a block's edge,
        // in the last bytes, and false starts (right first letter, wrong second) between them.
        MatchCase {"AcrossBlockEdges",
                   QStringLiteral("mx mY mEeting me.. MEETING mmeeting meetin") + QString(13, u'.')
                       + QStringLiteral("Meeting"),
                   QStringLiteral("meeting"), false, false, 4, 6},
        MatchCase {"InTheLastBytes", QString(40, u'a') + QStringLiteral("Zq"), QStringLiteral("zQ"),
                   false, false, 1, 40},
        MatchCase {"OneLetterTerm", QString(31, u'-') + QStringLiteral("X-x"), QStringLiteral("x"),
                   false, false, 2, 31},
        MatchCase {"KelvinSignAsSecondLetter", QString(20, u' ') + QStringLiteral("s\u212Ay skY"),
                   QStringLiteral("sky"), false, false, 2, 20},
        MatchCase {"AccentedFirstLetterInLongText",
                   QString(30, u'.') + QStringLiteral("Ærsted ørsted ØRSTED é"),
                   QStringLiteral("Ørsted"), false, false, 2, 38},
        MatchCase {"DigitsAndPunctuation", QString(20, u' ') + QStringLiteral("12.50 12,50 12.50"),
                   QStringLiteral("12.50"), false, false, 2, 20}),
    [](const ::testing::TestParamInfo<MatchCase> &info) { return std::string(info.param.name); });

// A plain reference for the matcher: every character start tried in turn, each character folded
// on its own, no scan ahead.
struct Reference
{
    QList<uint> text; // code points
    QList<qsizetype> offsets; // the byte offset of each code point, and the size at the end

    explicit Reference(const QString &string)
    {
        qsizetype offset = 0;
        for (const uint ch : string.toUcs4()) {
            text.append(ch);
            offsets.append(offset);
            offset += QString::fromUcs4(reinterpret_cast<const char32_t *>(&ch), 1).toUtf8().size();
        }
        offsets.append(offset);
    }
    static char32_t fold(char32_t ch, bool matchCase)
    {
        return matchCase ? ch : QChar::toCaseFolded(ch);
    }
    // The match at code point at, as code points, or -1.
    qsizetype matchAt(qsizetype at, const QList<uint> &term, bool matchCase, bool wholeWords) const
    {
        if (at + term.size() > text.size())
            return -1;
        for (qsizetype k = 0; k < term.size(); ++k) {
            if (fold(text[at + k], matchCase) != fold(term[k], matchCase))
                return -1;
        }
        const qsizetype end = at + term.size();
        if (wholeWords
            && ((at > 0 && TextMatcher::isWordCharacter(text[at - 1]))
                || (end < text.size() && TextMatcher::isWordCharacter(text[end]))))
            return -1;
        return end;
    }
    // The byte offset of the first match and the number of matches, as TextMatcher counts them.
    std::pair<qsizetype, int> firstAndCount(const QString &termText, bool matchCase,
                                            bool wholeWords) const
    {
        const QList<uint> term = termText.toUcs4();
        qsizetype first = -1;
        int count = 0;
        for (qsizetype at = 0; at < text.size();) {
            const qsizetype end = matchAt(at, term, matchCase, wholeWords);
            if (end < 0) {
                ++at;
                continue;
            }
            if (first < 0)
                first = offsets[at];
            ++count;
            at = end;
        }
        return {first, count};
    }
};

TEST(TextMatcher, AgreesWithAPlainReferenceOnRandomTexts)
{
    // Texts long enough for the scan ahead, from letters that fold in odd ways: the Kelvin sign
    // and the long s fold to ASCII, the dotless i does not, "é" has an upper case form of the
    // same length, "_" is part of a word.
    const QList<char32_t> alphabet
        = {'i', 'n', 'v',   'o',  'I',  'N',   'V', 'O', 'k', 'K', 0x212A,
           's', 'S', 0x17F, 0xE9, 0xC9, 0x131, ' ', ' ', '_', '.', '1'};
    // Terms that start with neither 'k' nor 's': a match begins with a case form of the first
    // letter, which the Kelvin sign and the long s are not.
    const QStringList terms = {QStringLiteral("in"),
                               QStringLiteral("invo"),
                               QStringLiteral("inv"),
                               QStringLiteral("oink"),
                               QStringLiteral("is"),
                               QStringLiteral("ni ok"),
                               QStringLiteral("és"),
                               QStringLiteral("Ék"),
                               QStringLiteral("o.1"),
                               QStringLiteral("i"),
                               QStringLiteral("nnnnnnnnnnnnnnnnnnnnv"),
                               QStringLiteral("_v"),
                               QStringLiteral("ın"),
                               QStringLiteral("VK")};
    uint32_t state = 12345;
    const auto random = [&state](int below) {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % uint32_t(below));
    };
    for (int round = 0; round < 300; ++round) {
        QList<char32_t> points;
        const int length = 20 + random(180);
        for (int i = 0; i < length; ++i)
            points.append(alphabet[random(int(alphabet.size()))]);
        const QString text = QString::fromUcs4(points.constData(), points.size());
        const Reference reference(text);
        const QByteArray bytes = text.toUtf8();
        for (const QString &term : terms) {
            for (const bool matchCase : {false, true}) {
                for (const bool wholeWords : {false, true}) {
                    const auto [first, count]
                        = reference.firstAndCount(term, matchCase, wholeWords);
                    const TextMatcher matcher(term, matchCase, wholeWords);
                    const TextMatcher::Match found = matcher.find(bytes);
                    ASSERT_EQ(found.begin, first)
                        << text.toStdString() << " / " << term.toStdString() << " case "
                        << matchCase << " whole " << wholeWords;
                    ASSERT_EQ(matcher.countFrom(bytes, found), count)
                        << text.toStdString() << " / " << term.toStdString() << " case "
                        << matchCase << " whole " << wholeWords;
                }
            }
        }
    }
}

QList<NoteTitle> titles(std::initializer_list<std::pair<int, const char *>> notes)
{
    QList<NoteTitle> list;
    for (const auto &[id, title] : notes)
        list.append({id, QString::fromUtf8(title)});
    return list;
}

class SearchIndexFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        index.setNote(1,
                      IndexedNote::make(QStringLiteral("Buy flour and sugar.\nBake at noon."),
                                        {QStringLiteral("Call the baker")}, {}));
        index.setNote(2,
                      IndexedNote::make(QStringLiteral("Sugar, sugar everywhere"), {},
                                        {QStringLiteral("flour"), QStringLiteral("12")}));
        index.setNote(3, IndexedNote::make(QStringLiteral("Nothing here"), {}, {}));
    }
    QList<SearchHit> find(const QString &text, SearchOptions options = {})
    {
        return index.search(SearchQuery::parse(text, options), notes);
    }

    SearchIndex index;
    QList<NoteTitle> notes
        = titles({{3, "Flour mills"}, {1, "Shopping"}, {2, "Recipes"}, {4, "New"}});
};

TEST_F(SearchIndexFixture, ListsNotesInTreeOrderWithCountsFieldsAndContext)
{
    const QList<SearchHit> hits = find(QStringLiteral("flour"));
    ASSERT_EQ(hits.size(), 3);
    EXPECT_EQ(hits[0].nodeId, 3);
    EXPECT_EQ(hits[0].field, NoteField::Title);
    EXPECT_EQ(hits[0].context, QStringLiteral("Flour mills"));
    EXPECT_EQ(hits[1].nodeId, 1);
    EXPECT_EQ(hits[1].field, NoteField::Text);
    EXPECT_EQ(hits[1].context, QStringLiteral("Buy flour and sugar."));
    EXPECT_EQ(hits[2].nodeId, 2);
    EXPECT_EQ(hits[2].field, NoteField::Sheet);
    EXPECT_EQ(hits[2].count, 1);

    const QList<SearchHit> sugar = find(QStringLiteral("sugar"));
    ASSERT_EQ(sugar.size(), 2);
    EXPECT_EQ(sugar[1].count, 2);
    const QList<SearchHit> baker = find(QStringLiteral("BAKER"));
    ASSERT_EQ(baker.size(), 1);
    EXPECT_EQ(baker[0].field, NoteField::Tasks);
    EXPECT_EQ(baker[0].context, QStringLiteral("Call the baker"));
}

TEST(SearchIndex, ALargeNotebookGivesEveryHitInTreeOrder)
{
    // Thousands of notes are searched in parts on several cores: the hits must be those of a
    // note-by-note search, in the order of the tree (here not the order of the ids).
    SearchIndex index;
    QList<NoteTitle> notes;
    QList<int> expected;
    for (int i = 0; i < 3001; ++i) {
        const int id = (i * 7919) % 3001 + 1;
        const bool apple = i % 3 == 0 || i == 3000;
        index.setNote(
            id,
            IndexedNote::make(apple ? QStringLiteral("an Apple a day") : QStringLiteral("a pear"),
                              {}, {}));
        notes.append({id, QStringLiteral("note %1").arg(i)});
        if (apple)
            expected.append(id);
    }
    QList<int> found;
    for (const SearchHit &hit :
         index.search(SearchQuery::parse(QStringLiteral("apple"), {}), notes))
        found.append(hit.nodeId);
    EXPECT_EQ(found, expected);
}

TEST_F(SearchIndexFixture, AllWordsInAnyOrderNeedsEveryWord)
{
    SearchOptions all;
    all.allWords = true;
    EXPECT_TRUE(find(QStringLiteral("sugar flour")).isEmpty()); // as a phrase
    const QList<SearchHit> hits = find(QStringLiteral("  sugar\tflour "), all);
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0].nodeId, 1);
    EXPECT_EQ(hits[0].count, 2);
    EXPECT_EQ(hits[0].term, QStringLiteral("flour")); // the earlier of the two in the text
    EXPECT_EQ(hits[1].nodeId, 2);
    EXPECT_EQ(hits[1].count, 3);
    EXPECT_TRUE(find(QStringLiteral("sugar mills"), all).isEmpty());
}

// The hit of a note as a plain search gives it: every term counted in the title and the text; the
// first match is the first term in the title, else the earliest match in the text.
std::optional<SearchHit> referenceHit(const SearchQuery &query, const NoteTitle &entry,
                                      const IndexedNote &note)
{
    const QByteArray title = entry.title.toUtf8();
    SearchHit hit;
    hit.nodeId = entry.nodeId;
    hit.title = entry.title;
    TextMatcher::Match earliest;
    bool inTitle = false;
    for (const QString &term : query.terms) {
        const TextMatcher matcher(term, query.options.matchCase, query.options.wholeWords);
        const int count = matcher.count(title) + matcher.count(note.text);
        if (count == 0)
            return std::nullopt;
        hit.count += count;
        if (inTitle)
            continue;
        if (matcher.find(title).found()) {
            inTitle = true;
            hit.term = term;
            hit.field = NoteField::Title;
            hit.context = entry.title;
            continue;
        }
        const TextMatcher::Match match = matcher.find(note.text);
        if (match.found() && (!earliest.found() || match.begin < earliest.begin)) {
            earliest = match;
            hit.term = term;
            hit.field = note.fieldAt(match.begin);
            hit.context = SearchIndex::context(note.text, match.begin, match.end);
        }
    }
    return hit;
}

TEST(SearchIndex, AllWordsGivesThePlainSearchResults)
{
    // Enough notes to be searched in parts, with words from common to missing everywhere, so that
    // the terms are looked for in changing orders and notes are left at different terms.
    const QStringList words
        = {QStringLiteral("meeting"), QStringLiteral("budget"), QStringLiteral("Kitchen"),
           QStringLiteral("café"),    QStringLiteral("rare"),   QStringLiteral("oven")};
    SearchIndex index;
    QList<NoteTitle> notes;
    uint32_t state = 7;
    const auto random = [&state](int below) {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % uint32_t(below));
    };
    for (int id = 1; id <= 700; ++id) {
        QStringList text, tasks, cells;
        for (int w = random(40); w > 0; --w) {
            // "rare" in about one note of twenty, the others often.
            const QString word = words[random(int(words.size()))];
            if (word != QLatin1String("rare") || random(20) == 0)
                (random(4) == 0 ? tasks : text).append(word);
        }
        if (random(3) == 0)
            cells.append(words[random(int(words.size()))].toUpper());
        index.setNote(id, IndexedNote::make(text.join(u' '), tasks, cells));
        notes.append({id,
                      id % 7 == 0 ? words[random(int(words.size()))] + QStringLiteral(" list")
                                  : QStringLiteral("note %1").arg(id)});
    }
    struct QueryCase
    {
        const char *text;
        bool matchCase;
        bool wholeWords;
    };
    const QueryCase cases[] = {
        {"meeting budget", false, false},  {"rare meeting kitchen", false, false},
        {"kitchen rare", false, false},    {"budget absent meeting", false, false},
        {"list oven", false, false},       {"CAFÉ oven budget", false, false},
        {"Kitchen budget", true, false},   {"kitchen BUDGET", true, false},
        {"meet oven", false, true},        {"meeting oven rare budget café kitchen", false, true},
        {"meeting meeting", false, false},
    };
    for (const QueryCase &c : cases) {
        SearchOptions options;
        options.allWords = true;
        options.matchCase = c.matchCase;
        options.wholeWords = c.wholeWords;
        const SearchQuery query = SearchQuery::parse(QString::fromUtf8(c.text), options);
        QList<SearchHit> expected;
        for (const NoteTitle &entry : notes) {
            if (std::optional<SearchHit> hit
                = referenceHit(query, entry, *index.note(entry.nodeId)))
                expected.append(*hit);
        }
        const QList<SearchHit> hits = index.search(query, notes);
        ASSERT_EQ(hits.size(), expected.size()) << c.text;
        for (qsizetype i = 0; i < hits.size(); ++i) {
            SCOPED_TRACE(std::string(c.text) + " note " + std::to_string(expected[i].nodeId));
            EXPECT_EQ(hits[i].nodeId, expected[i].nodeId);
            EXPECT_EQ(hits[i].count, expected[i].count);
            EXPECT_EQ(hits[i].field, expected[i].field);
            EXPECT_EQ(hits[i].term, expected[i].term);
            EXPECT_EQ(hits[i].context, expected[i].context);
        }
    }
}

TEST_F(SearchIndexFixture, OptionsAndEdges)
{
    SearchOptions matchCase;
    matchCase.matchCase = true;
    ASSERT_EQ(find(QStringLiteral("Sugar"), matchCase).size(), 1);
    EXPECT_EQ(find(QStringLiteral("Sugar"), matchCase)[0].count, 1);
    SearchOptions whole;
    whole.wholeWords = true;
    EXPECT_TRUE(find(QStringLiteral("suga"), whole).isEmpty());
    EXPECT_TRUE(find(QStringLiteral("   ")).isEmpty());
    // A note the index lacks is still found by its title.
    EXPECT_EQ(find(QStringLiteral("Nothing")).size(), 1);
    index.removeNote(3);
    EXPECT_TRUE(find(QStringLiteral("Nothing")).isEmpty());
    EXPECT_EQ(find(QStringLiteral("mills")).size(), 1);
}

// Accents off, compatibility forms made plain, case kept; and each match given back in the
// original text, taking in all of what a character became and the marks dropped after it.
TEST(UnaccentedText, TakesOffMarksAndGivesMatchesBackInTheOriginal)
{
    struct Case
    {
        const char *original;
        const char *plain;
        const char *match; // in the plain text; its original must be the next
        const char *originalMatch;
    };
    const Case cases[] = {
        {"Crème brûlée", "Creme brulee", "brulee", "brûlée"},
        {"ÉCOLE Straße", "ECOLE Straße", "Straße", "Straße"}, // ß has no decomposition
        {"cafe\u0301 au lait", "cafe au lait", "cafe", "cafe\u0301"}, // a mark of its own
        {"le \uFB01let x", "le filet x", "ilet", "\uFB01let"}, // inside the ligature
        {"x\u00B2 + \u2460", "x2 + 1", "2 + 1", "\u00B2 + \u2460"},
        {"\u0645\u064E\u0643\u0652\u062A\u064E\u0628", "\u0645\u0643\u062A\u0628", "\u0643\u062A",
         "\u0643\u0652\u062A\u064E"}, // Arabic vowel signs
        {"\uD55C\uAD6D\uC5B4 \u00E9", "\uD55C\uAD6D\uC5B4 e", "\uAD6D", "\uAD6D"}, // Hangul kept
        {"plain ASCII", "plain ASCII", "ASCII", "ASCII"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.original);
        const QByteArray original(c.original);
        const UnaccentedText plain = UnaccentedText::of(QByteArrayView(original));
        const QByteArrayView text = plain.text(original);
        EXPECT_EQ(text.toByteArray(), QByteArray(c.plain));
        EXPECT_EQ(UnaccentedText::of(QString::fromUtf8(c.original)), QString::fromUtf8(c.plain));
        const qsizetype at = text.indexOf(QByteArrayView(c.match));
        ASSERT_GE(at, 0);
        const qsizetype begin = plain.originalBegin(at);
        const qsizetype end = plain.originalEnd(at + qsizetype(std::strlen(c.match)));
        EXPECT_EQ(original.sliced(begin, end - begin), QByteArray(c.originalMatch));
    }
}

TEST_F(SearchIndexFixture, AccentsAreIgnoredUnlessTheyAreToMatch)
{
    index.setNote(5,
                  IndexedNote::make(QStringLiteral("Dessert: crème brûlée, then CRÈME fraîche."),
                                    {QStringLiteral("Buy crème")}, {}));
    notes.append({5, QStringLiteral("Café menu")});
    struct Case
    {
        const char *query;
        bool matchCase;
        bool matchAccents;
        int count; // in note 5, 0 for no hit
        const char *context;
    };
    const Case cases[] = {
        {"brulee", false, false, 1, "Dessert: crème brûlée, then CRÈME fraîche."},
        {"BRÛLÉE", false, false, 1, "Dessert: crème brûlée, then CRÈME fraîche."},
        {"creme", false, false, 3, "Dessert: crème brûlée, then CRÈME fraîche."},
        {"Creme", true, false, 0, ""},
        {"CREME", true, false, 1, "Dessert: crème brûlée, then CRÈME fraîche."},
        {"brulee", false, true, 0, ""},
        {"brûlée", false, true, 1, "Dessert: crème brûlée, then CRÈME fraîche."},
        {"cafe", false, false, 1, "Café menu"},
        {"cafe", false, true, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        SearchOptions options;
        options.matchCase = c.matchCase;
        options.matchAccents = c.matchAccents;
        const QList<SearchHit> hits = find(QString::fromUtf8(c.query), options);
        const auto hit = std::find_if(hits.begin(), hits.end(),
                                      [](const SearchHit &h) { return h.nodeId == 5; });
        if (c.count == 0) {
            EXPECT_EQ(hit, hits.end());
            continue;
        }
        ASSERT_NE(hit, hits.end());
        EXPECT_EQ(hit->count, c.count);
        EXPECT_EQ(hit->context, QString::fromUtf8(c.context));
    }
    // A match in the tasks is told as one, though the text before it lost bytes with its accents.
    const QList<SearchHit> tasks = find(QStringLiteral("buy creme"));
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks[0].field, NoteField::Tasks);
    EXPECT_EQ(tasks[0].context, QStringLiteral("Buy crème"));
}

// The note on show is searched as the index searches: positions in UTF-16, as the editor has them.
TEST(TermFinder, FindsInTextAsTheIndexDoes)
{
    const QString text = QStringLiteral("\U0001F370 Crème brûlée and creme brulee");
    SearchOptions options;
    const TermFinder finder(QStringLiteral("brulee"), options);
    const auto first = finder.findIn(text);
    ASSERT_TRUE(first);
    EXPECT_EQ(text.mid(first->first, first->second - first->first), QStringLiteral("brûlée"));
    const auto next = finder.findIn(text, first->second);
    ASSERT_TRUE(next);
    EXPECT_EQ(text.mid(next->first, next->second - next->first), QStringLiteral("brulee"));
    EXPECT_FALSE(finder.findIn(text, next->first + 1));
    options.matchAccents = true;
    const auto exact = TermFinder(QStringLiteral("brulee"), options).findIn(text);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->first, next->first);
}

TEST(SearchContext, CutsAtWordsAndLineEnds)
{
    const QByteArray text = QStringLiteral("first line\nalpha beta gamma délta epsilon zeta eta "
                                           "theta iota kappa lambda\nlast")
                                .toUtf8();
    const qsizetype at = text.indexOf("epsilon");
    EXPECT_EQ(SearchIndex::context(text, at, at + 7, 12, 16),
              QStringLiteral("… délta epsilon zeta eta theta …"));
    EXPECT_EQ(SearchIndex::context(text, 0, 5), QStringLiteral("first line"));
}

TEST(IndexBuilder, ReadsNotesAndTasksOfTheListedIdsOnly)
{
    NotebookXml xml;
    NoteRecords::writeNote(xml, 5, "{\\rtf1\\ansi Hello {\\b bold} w\\'f6rld\\par second}");
    NoteRecords::writeSettings(xml, 5, {3, 0, 0, 1, QStringLiteral("me"), 0});
    NoteRecords::writeTasks(
        xml, 5,
        {{false,
          QStringLiteral("Pay rent"),
          {QString(), QString(), QString(), QStringLiteral("by Friday"), QStringLiteral("0")}},
         {false, QStringLiteral("beyond the count"), {}}});
    NoteRecords::writeNote(xml, 6, "{\\rtf1 not in the tree}");
    const std::vector<NoteSource> sources = IndexBuilder::snapshot(xml, {5, 7});
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0].nodeId, 5);
    EXPECT_EQ(sources[0].taskTexts,
              QStringList({QStringLiteral("Pay rent"), QStringLiteral("by Friday")}));

    std::atomic<bool> cancel(false);
    const SearchIndex index = IndexBuilder::build(sources, cancel);
    ASSERT_TRUE(index.contains(5));
    EXPECT_EQ(QString::fromUtf8(index.note(5)->text),
              QStringLiteral("Hello bold w\u00f6rld\nsecond\nPay rent\nby Friday\n"));
    cancel = true;
    EXPECT_EQ(IndexBuilder::build(sources, cancel).size(), 0);
}

} // namespace
