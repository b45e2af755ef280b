// The search index without any window: matching, the search over notes and the index built from
// a notebook's records.
#include "SearchIndex.h"
#include "IndexBuilder.h"
#include "NoteRecords.h"
#include "NotebookXml.h"
#include "TextMatcher.h"

#include <gtest/gtest.h>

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
        MatchCase {"KelvinSignAsSecondLetter",
                   QString(20, u' ') + QStringLiteral("s\u212Ay skY"), QStringLiteral("sky"),
                   false, false, 2, 20},
        MatchCase {"AccentedFirstLetterInLongText",
                   QString(30, u'.') + QStringLiteral("Ærsted ørsted ØRSTED é"),
                   QStringLiteral("Ørsted"), false, false, 2, 38},
        MatchCase {"DigitsAndPunctuation", QString(20, u' ') + QStringLiteral("12.50 12,50 12.50"),
                   QStringLiteral("12.50"), false, false, 2, 20}),
    [](const ::testing::TestParamInfo<MatchCase> &info) { return std::string(info.param.name); });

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
        index.setNote(id, IndexedNote::make(apple ? QStringLiteral("an Apple a day")
                                                  : QStringLiteral("a pear"),
                                            {}, {}));
        notes.append({id, QStringLiteral("note %1").arg(i)});
        if (apple)
            expected.append(id);
    }
    QList<int> found;
    for (const SearchHit &hit : index.search(SearchQuery::parse(QStringLiteral("apple"), {}), notes))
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
