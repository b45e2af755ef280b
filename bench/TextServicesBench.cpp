// Text services: the word count of a 1 MB note through the two rich text editors, the spell
// checker's suggestions on a 100,000-word list by the sound-code index and by the plain scan of
// every key (the ratio), and the time to load the word list at start-up. Prints figures; never
// fails.
//   text_services_bench [WORD_LIST]   (default: the system's British English list)
#include "BenchSupport.h"

#include "EditorWordCount.h"
#include "RichTextControl.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "SpellDictionary.h"
#include "WordCount.h"

#include <QApplication>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using bench::bestOfRuns;

double secondsOf(const std::function<void()> &work)
{
    return bestOfRuns(1, work);
}

// About 1 MB of RTF: paragraphs of words with some bold and italic runs and typographic quotes.
QByteArray makeNote(const QStringList &words, bench::Random &random)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat plain, bold, italic;
    bold.setFontWeight(QFont::Bold);
    italic.setFontItalic(true);
    QByteArray rtf;
    while (rtf.size() < 1000 * 1000) {
        for (int paragraph = 0; paragraph < 200; ++paragraph) {
            for (int i = 0; i < 60; ++i) {
                const int kind = random.below(20);
                const QString word = words[random.below(static_cast<int>(words.size()))];
                cursor.insertText(kind == 0       ? QStringLiteral("\u2018%1\u2019").arg(word)
                                      : kind == 1 ? QStringLiteral("\u201C%1\u201D").arg(word)
                                                  : word,
                                  kind == 2       ? bold
                                      : kind == 3 ? italic
                                                  : plain);
                cursor.insertText(random.chance(10) ? QStringLiteral(", ") : QStringLiteral(" "),
                                  plain);
            }
            cursor.insertBlock();
        }
        rtf = rtf::RtfWriter::write(document);
    }
    return rtf;
}

void benchWordCount(const QStringList &words)
{
    bench::Random random(6);
    const QByteArray rtf = makeNote(words, random);
    RichTextControl reEdit;
    RichTextControl reEditor;
    reEdit.loadRtf(rtf);
    int count = 0;
    const double total = bestOfRuns(3, [&] { count = CountEditorWords(reEdit, reEditor); });
    QByteArray saved, rewritten;
    const double save = bestOfRuns(3, [&] { saved = reEdit.rtf(); });
    const double rewrite = bestOfRuns(3, [&] { rewritten = WordCount::rewriteRtf(saved); });
    const double render = bestOfRuns(3, [&] { reEditor.loadRtf(rewritten); });
    const QString text = reEditor.plainText();
    const double split = bestOfRuns(3, [&] { WordCount::countRenderedText(text); });
    // The floor: reading the same RTF once into a bare document, which any count by way of a
    // rendering control has to do.
    const double floor = bestOfRuns(3, [&] {
        QTextDocument document;
        rtf::RtfReader::read(rewritten, document);
    });
    std::printf("word count of a note of %.2f MB RTF (%d words, %.2f MB of text)\n",
                rtf.size() / 1e6, count, text.size() / 1e6);
    std::printf("  CountEditorWords                %8.1f ms\n", total * 1e3);
    std::printf("    save reEdit as RTF            %8.1f ms\n", save * 1e3);
    std::printf("    rewrite (line ends, quotes)   %8.1f ms\n", rewrite * 1e3);
    std::printf("    load into reEditor            %8.1f ms\n", render * 1e3);
    std::printf("    split into words              %8.1f ms\n", split * 1e3);
    std::printf("  floor: RTF read into a document %8.1f ms   ratio %.2f\n", floor * 1e3,
                total / floor);
}

// Misspellings that keep the sound code or change it: a letter dropped, doubled or swapped.
QStringList makeProbes(const QStringList &words, int count)
{
    bench::Random random(7);
    QStringList probes;
    while (probes.size() < count) {
        QString word = words[random.below(static_cast<int>(words.size()))].toLower();
        if (word.size() < 4)
            continue;
        const int at = 1 + random.below(static_cast<int>(word.size()) - 2);
        switch (random.below(3)) {
        case 0:
            word.remove(at, 1);
            break;
        case 1:
            word.insert(at, word[at]);
            break;
        default:
            std::swap(word[at], word[at + 1]);
            break;
        }
        probes.append(word);
    }
    return probes;
}

void benchSuggestions(const QStringList &words)
{
    SpellDictionary dictionary;
    dictionary.load(words);
    const QStringList probes = makeProbes(words, 400);
    std::vector<double> times;
    qsizetype offered = 0, most = 0;
    for (const QString &probe : probes) {
        QStringList suggestions;
        times.push_back(bestOfRuns(3, [&] { suggestions = dictionary.suggestionsFor(probe); }));
        offered += suggestions.size();
        most = std::max(most, suggestions.size());
    }
    std::sort(times.begin(), times.end());
    double indexTotal = 0;
    for (const double t : times)
        indexTotal += t;
    // The plain scan is slow: a tenth of the probes give its figure.
    double scanTotal = 0, indexOnSame = 0;
    int mismatches = 0;
    for (qsizetype i = 0; i < probes.size(); i += 10) {
        QStringList byScan, byIndex;
        scanTotal += secondsOf([&] { byScan = dictionary.suggestionsByScan(probes[i]); });
        indexOnSame += bestOfRuns(3, [&] { byIndex = dictionary.suggestionsFor(probes[i]); });
        mismatches += byScan == byIndex ? 0 : 1;
    }
    const auto perLookup = [&](double total, qsizetype n) { return total / n * 1e6; };
    std::printf("suggestions from a list of %lld words (%lld misspellings, %.1f suggestions on "
                "average, at most %lld)\n",
                static_cast<long long>(dictionary.FDictionary().size()),
                static_cast<long long>(probes.size()), static_cast<double>(offered) / probes.size(),
                static_cast<long long>(most));
    std::printf(
        "  index: mean %8.1f us, median %8.1f us, slowest %8.1f us   target < 1000 us: %s\n",
        perLookup(indexTotal, probes.size()), times[times.size() / 2] * 1e6, times.back() * 1e6,
        times.back() < 1e-3 ? "met" : "missed");
    const qsizetype sampled = (probes.size() + 9) / 10;
    std::printf("  plain scan: mean %8.1f us on %lld of them; index on the same %8.1f us; "
                "ratio %.0f; differing results %d\n",
                perLookup(scanTotal, sampled), static_cast<long long>(sampled),
                perLookup(indexOnSame, sampled), scanTotal / indexOnSame, mismatches);
}

void benchLoad(const QString &path, const char *localeName)
{
    QLocale::setDefault(QLocale(QString::fromLatin1(localeName)));
    SpellDictionary dictionary;
    const double load = bestOfRuns(3, [&] { dictionary.loadFile(path); });
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const double floor = bestOfRuns(3, [&] { QString::fromUtf8(bytes).split(u'\n'); });
    std::printf("  %-6s collation: %6lld entries in %7.1f ms   floor (decode and split lines) "
                "%5.1f ms\n",
                localeName, static_cast<long long>(dictionary.FDictionary().size()), load * 1e3,
                floor * 1e3);
    QLocale::setDefault(QLocale::c());
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QStringLiteral("/usr/share/dict/british-english");
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read the word list %s\n", qPrintable(source));
        return 1;
    }
    QStringList words = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    words = words.mid(0, 100000);

    benchWordCount(words);
    benchSuggestions(words);
    std::printf("loading the word list %s\n", qPrintable(source));
    benchLoad(source, "C");
    benchLoad(source, "en_GB");
    const QString beside
        = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/english.dict");
    if (QFile::exists(beside)) {
        std::printf("loading english.dict as built\n");
        benchLoad(beside, "C");
        benchLoad(beside, "en_GB");
    }
    return 0;
}
