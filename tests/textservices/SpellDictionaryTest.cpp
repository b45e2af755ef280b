// Sound codes and the word list: order, duplicates, and suggestions found through the index
// exactly as the plain scan finds them.
#include "SpellDictionary.h"
#include "AppError.h"
#include "SoundCode.h"

#include <QFile>
#include <QSet>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Worked by the cases: Washington gives W25235, kept whole instead of cut to four characters; a
// gives A with no zero padding; Pfister gives P1236 and Bb gives B1, so a letter coded like the
// first letter is still counted; a lowercase first letter comes out upper case.
TEST(SoundCode, KeepsEveryDigitRunWithoutCutOrPadding)
{
    const struct
    {
        const char16_t *word, *code;
    } cases[] = {
        {u"Robert", u"R163"},
        {u"Rupert", u"R163"},
        {u"Ashcraft", u"A2613"},
        {u"Tymczak", u"T52"},
        {u"Pfister", u"P1236"},
        {u"a", u"A"},
        {u"x", u"X"},
        {u"3rd", u"363"},
        {u"robert", u"R163"},
        {u"Lloyd", u"L43"},
        {u"Gauss", u"G2"},
        {u"Washington", u"W25235"},
        {u"Bb", u"B1"},
        {u"11b", u"1"},
        {u"'tis", u"'32"},
        {u"\u00e9l\u00e8ve", u"\u00e941"},
        {u"Stra\u00dfe", u"S36"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SoundCode(QStringView(c.word)), QStringView(c.code))
            << QString::fromUtf16(c.word).toStdString();
}

// Builds a QStringList from UTF-8 literals, so non-ASCII entries can be written as escapes in
// plain narrow strings.
QStringList entries(std::initializer_list<const char *> words)
{
    QStringList list;
    for (const char *word : words)
        list.append(QString::fromUtf8(word));
    return list;
}

TEST(SpellDictionary, SortsIgnoringCaseAndKeepsTheFirstOfEqualEntries)
{
    SpellDictionary dictionary;
    // Robert and ROBERT are equal ignoring case, so only the first met, Robert, is kept, as apple
    // is over Apple; the empty and blank entries sort first.
    dictionary.load(entries({"rupert", "Robert", "apple", "ROBERT", "Apple", "banana", "", "  "}));
    EXPECT_EQ(dictionary.FDictionary(), entries({"", "  ", "apple", "banana", "Robert", "rupert"}));
    // The keys run parallel to FDictionary, one sound code per kept entry: apple A14, banana B5,
    // Robert and rupert both R163, and empty codes for the empty and blank entries.
    EXPECT_EQ(dictionary.FDictionaryKeys(), entries({"", "", "A14", "B5", "R163", "R163"}));
    EXPECT_TRUE(dictionary.contains(QStringLiteral("rObErT")));
    EXPECT_FALSE(dictionary.contains(QStringLiteral("robertx")));
}

TEST(SpellDictionary, CollatesAsTheUsersLocaleDoes)
{
    // Under the C locale the accented Å sorts after zebra; under the British locale it falls
    // between angle and apple, and the accent still matters, so angstrom is not contained.
    const QStringList words = entries({"zebra", "\u00c5ngstr\u00f6m", "apple", "APPLE", "angle"});
    SpellDictionary plain; // the C locale: case-folded characters
    plain.load(words);
    EXPECT_EQ(plain.FDictionary(), entries({"angle", "apple", "zebra", "\u00c5ngstr\u00f6m"}));

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    SpellDictionary british;
    british.load(words);
    // The default goes back to C right after loading so later tests are not affected; the
    // expectations below show the dictionary keeps the order it was built with.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(british.FDictionary(), entries({"angle", "\u00c5ngstr\u00f6m", "apple", "zebra"}));
    EXPECT_TRUE(british.contains(QStringLiteral("\u00e5ngstr\u00f6m")));
    EXPECT_TRUE(british.contains(QStringLiteral("Apple")));
    EXPECT_FALSE(british.contains(QStringLiteral("angstrom")));
}

TEST(SpellDictionary, SuggestsSameSoundingWordsInListOrderWithTheWordsCapital)
{
    SpellDictionary dictionary;
    dictionary.load(entries(
        {"Rupert", "Robert", "Roberta", "repartee", "rubbed", "colour", "collar", "caller"}));
    struct Case
    {
        QString word;
        QStringList suggestions;
    };
    // Every entry coded R163 is offered for robrt, repartee included, in list order and in the
    // asked word's capital form: all lower case, or a first capital for both Robrt and ROBRT.
    // kolor finds nothing because colour codes with C, not K.
    const Case cases[] = {
        {QStringLiteral("robrt"), entries({"repartee", "robert", "roberta", "rupert"})},
        {QStringLiteral("Robrt"), entries({"Repartee", "Robert", "Roberta", "Rupert"})},
        {QStringLiteral("ROBRT"), entries({"Repartee", "Robert", "Roberta", "Rupert"})},
        {QStringLiteral("rbd"), entries({"rubbed"})},
        {QStringLiteral("robert"), {}}, // in the list: no suggestions
        {QStringLiteral("RUPERT"), {}},
        {QStringLiteral("kolor"), {}}, // K46 sounds like nothing
        {QStringLiteral("colr"), entries({"caller", "collar", "colour"})},
        {QStringLiteral("\u00c9"), {}},
    };
    // suggestionsFor goes through the index and suggestionsByScan walks the whole list; each case
    // demands the same answer from both.
    for (const Case &c : cases) {
        EXPECT_EQ(dictionary.suggestionsFor(c.word), c.suggestions) << c.word.toStdString();
        EXPECT_EQ(dictionary.suggestionsByScan(c.word), c.suggestions) << c.word.toStdString();
    }
}

TEST(SpellDictionary, MatchesSoundCodesWhoseFirstLettersDifferInCase)
{
    SpellDictionary dictionary;
    // The first two codes differ only in the case of their first letter, which lies outside
    // ASCII and stays as it stands.
    dictionary.load(entries({"\u00c9cole", "\u00e9col\u00e9", "Mac-Donald", "macdonald"}));
    for (const QString &word : {QStringLiteral("\u00e9col"), QStringLiteral("\u00c9col")}) {
        EXPECT_EQ(dictionary.suggestionsFor(word), entries({"\u00c9cole", "\u00e9col\u00e9"}));
        EXPECT_EQ(dictionary.suggestionsByScan(word), entries({"\u00c9cole", "\u00e9col\u00e9"}));
    }
    // Mcdonld finds both entries even though one holds a hyphen, and both come back with a capital
    // first letter like the asked word.
    EXPECT_EQ(dictionary.suggestionsFor(QStringLiteral("Mcdonld")),
              entries({"Mac-Donald", "Macdonald"}));
}

TEST(SpellDictionary, ReadsLinesInAnyEndingAndEitherEncoding)
{
    QTemporaryDir dir;
    const QString utf8 = dir.filePath(QStringLiteral("utf8.dict"));
    const QString ansi = dir.filePath(QStringLiteral("ansi.dict"));
    // The same four words as UTF-8 without a final newline and as a one-byte encoding with é as a
    // single byte and a final newline, both mixing CRLF, CR and LF endings; each must load to one
    // sorted list.
    for (const auto &[path, bytes] :
         {std::pair {utf8, QByteArray("zebra\r\ncaf\xC3\xA9\rapple\nmango")},
          std::pair {ansi, QByteArray("zebra\r\ncaf\xE9\rapple\nmango\n")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        SpellDictionary dictionary;
        dictionary.loadFile(path);
        EXPECT_EQ(dictionary.FDictionary(), entries({"apple", "caf\xC3\xA9", "mango", "zebra"}))
            << path.toStdString();
    }

    SpellDictionary dictionary;
    dictionary.load(entries({"kept"}));
    // A missing file throws AppError, and the test then checks the earlier contents were left in
    // place.
    EXPECT_THROW(dictionary.loadFile(dir.filePath(QStringLiteral("missing.dict"))), AppError);
    EXPECT_EQ(dictionary.FDictionary(), entries({"kept"})) << "a failed load changes nothing";
}

// The index must give what the plain scan gives on a real word list, for misspellings of many
// kinds of words.
TEST(SpellDictionary, IndexAgreesWithThePlainScanOnTheSystemWordList)
{
    QFile source(QStringLiteral(MQ_SYSTEM_WORD_LIST));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << "install wbritish";
    QStringList words = QString::fromUtf8(source.readAll()).split(u'\n', Qt::SkipEmptyParts);
    SpellDictionary dictionary;
    dictionary.load(words);
    ASSERT_GT(dictionary.FDictionary().size(), 90000);
    int withSuggestions = 0;
    // Samples about 24 words evenly across the list and removes each one's middle letter: spelling
    // (8 letters) loses index 4 and becomes speling; a one-letter word becomes empty and is
    // skipped.
    for (qsizetype i = 0; i < words.size(); i += words.size() / 24) {
        QString misspelt = words[i];
        misspelt.remove(misspelt.size() / 2, 1);
        if (misspelt.isEmpty())
            continue;
        const QStringList fast = dictionary.suggestionsFor(misspelt);
        EXPECT_EQ(fast, dictionary.suggestionsByScan(misspelt)) << misspelt.toStdString();
        withSuggestions += fast.isEmpty() ? 0 : 1;
    }
    // Needing more than 12 samples with suggestions keeps the comparison from passing merely
    // because both sides return empty lists.
    EXPECT_GT(withSuggestions, 12);
}

// teh to the costs 1, so an adjacent swap is one step; Robert to ROBERT costs 0, so case is
// ignored; ca to abc costs 3 rather than 2, since a swapped pair is not edited again, as in the
// optimal string alignment distance.
TEST(SpellDictionary, EditDistanceCountsInsertsDeletesChangesAndSwaps)
{
    const struct
    {
        const char *a, *b;
        int distance;
    } cases[] = {
        {"speling", "spelling", 1}, {"spelling", "speling", 1}, {"teh", "the", 1},
        {"kitten", "sitting", 3},   {"", "abc", 3},              {"Robert", "ROBERT", 0},
        {"abc", "abc", 0},          {"ca", "abc", 3},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SpellDictionary::editDistance(QString::fromUtf8(c.a), QString::fromUtf8(c.b)),
                  c.distance)
            << c.a << " -> " << c.b;
    }
}

// The nearest spelling comes first; words as near as each other keep the list's order.
TEST(SpellDictionary, RanksSuggestionsByHowFewLettersDiffer)
{
    SpellDictionary dictionary;
    dictionary.load(entries({"repartee", "Robert", "Roberta", "Rupert"}));
    // From robrt, robert is one insert away and roberta two; rupert and repartee need more
    // changes, so they follow, all in the asked word's lower case.
    EXPECT_EQ(dictionary.rankedSuggestionsFor(QStringLiteral("robrt")),
              entries({"robert", "roberta", "rupert", "repartee"}));

    QFile source(QStringLiteral(MQ_SYSTEM_WORD_LIST));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << "install wbritish";
    dictionary.load(QString::fromUtf8(source.readAll()).split(u'\n', Qt::SkipEmptyParts));
    const QStringList ranked = dictionary.rankedSuggestionsFor(QStringLiteral("speling"));
    ASSERT_FALSE(ranked.isEmpty());
    EXPECT_EQ(ranked.first(), QStringLiteral("spelling"));
    const QStringList unranked = dictionary.suggestionsFor(QStringLiteral("speling"));
    EXPECT_EQ(QSet<QString>(ranked.cbegin(), ranked.cend()),
              QSet<QString>(unranked.cbegin(), unranked.cend()))
        << "ranking reorders, it neither adds nor drops";
    // Along the ranked list no later suggestion may be nearer to speling than the one before it.
    for (qsizetype i = 1; i < ranked.size(); ++i) {
        EXPECT_LE(SpellDictionary::editDistance(QStringLiteral("speling"), ranked[i - 1]),
                  SpellDictionary::editDistance(QStringLiteral("speling"), ranked[i]));
    }
}

} // namespace
