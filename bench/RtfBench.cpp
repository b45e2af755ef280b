// Throughput of the RTF reader and writer on documents like the ones a rich text editor makes,
// at about 1 MB and 10 MB of RTF, next to floors measured in the same run: Qt building a document
// from the same plain text or from the same formatted runs, a bare pass over the RTF bytes, and a
// bare walk over the document's fragments. Prints figures and ratios; never fails.

#include "BenchSupport.h"

#include "RtfLexer.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QColor>
#include <QGuiApplication>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using bench::Random;

// Each run is inserted with one character format; it holds an index into Script::formats rather
// than a format of its own, so replay looks the format up at insert time and many runs share the
// same 48 formats.
struct Run
{
    QString text;
    int format = 0; // index into Script::formats
};

// An empty Paragraph (no runs, default block format, not a bullet) becomes an empty line;
// startsList tells replay to open a new list instead of adding this block to the current one.
struct Paragraph
{
    QTextBlockFormat block;
    bool bullet = false;
    bool startsList = false;
    std::vector<Run> runs;
};

// The document as the sequence of cursor operations that builds it. Replaying it into a fresh
// document is also the floor for the reader: the same inserts without any RTF in between.
struct Script
{
    std::vector<QTextCharFormat> formats;
    std::vector<Paragraph> paragraphs;
};

// Plain ASCII words, read with fromLatin1 in makeRunText.
const char *const kWords[]
    = {"the",      "note",   "meeting", "agenda",  "project",   "budget",  "review",    "draft",
       "and",      "of",     "to",      "in",      "for",       "with",    "on",        "deadline",
       "schedule", "client", "report",  "summary", "action",    "item",    "follow",    "up",
       "question", "answer", "idea",    "plan",    "list",      "task",    "important", "remember",
       "call",     "email",  "Monday",  "Friday",  "quarterly", "figures", "a",         "is",
       "was",      "will",   "be",      "by",      "this",      "that",    "from",      "we",
       "they",     "it"};
// UTF-8 words read with fromUtf8, so the text holds characters outside Latin-1 (Cyrillic, Greek,
// CJK, Hangul) as well as typographic quotes, dashes and the ellipsis.
const char *const kUnicodeWords[]
    = {"café",   "naïve",  "façade",   "crème brûlée", "Ångström", "Müller",   "señor",
       "Łódź",   "Dvořák", "Zürich",   "Привет",       "заметки",  "документ", "Москва",
       "日本語", "漢字",   "中文笔记", "東京",         "한국어",   "“quoted”", "‘single’",
       "it’s",   "— dash", "…",        "€ 12,50",      "naïveté",  "Ελληνικά"};
// A character outside the Basic Multilingual Plane, which takes a UTF-16 surrogate pair in a
// QString.
const char *const kEmoji = "🙂";
const char *const kFamilies[]
    = {"Arial", "Times New Roman", "Courier New", "Verdana", "Georgia", "Calibri"};
// 12 is listed three times out of ten entries, which weights an even pick toward it.
const double kSizes[] = {9, 10, 11, 12, 12, 12, 14, 16, 18, 24};
const QRgb kColors[] = {0x000000, 0xC00000, 0x0070C0, 0x00B050, 0x7030A0, 0xFF6600, 0x808080};
const QRgb kBackgrounds[] = {0xFFFF00, 0xC6EFCE, 0xFFEB9C, 0xDDEBF7};

// Index 0 is the Calibri 11 body format; each of the other 47 gets a drawn family and size, and
// each of bold, italic, underline, foreground and background is set or left unset by its own draw,
// so two formats may come out alike.
std::vector<QTextCharFormat> makeFormats(Random &random)
{
    std::vector<QTextCharFormat> formats;
    QTextCharFormat base;
    base.setFontFamilies({QStringLiteral("Calibri")});
    base.setFontPointSize(11);
    formats.push_back(base); // most text is in the body format
    for (int i = 0; i < 47; ++i) {
        QTextCharFormat format;
        format.setFontFamilies({QString::fromLatin1(random.pick(kFamilies))});
        format.setFontPointSize(random.pick(kSizes));
        if (random.chance(35))
            format.setFontWeight(QFont::Bold);
        if (random.chance(30))
            format.setFontItalic(true);
        if (random.chance(20))
            format.setFontUnderline(true);
        if (random.chance(50))
            format.setForeground(QColor::fromRgb(random.pick(kColors)));
        if (random.chance(15))
            format.setBackground(QColor::fromRgb(random.pick(kBackgrounds)));
        formats.push_back(format);
    }
    return formats;
}

// For words = 0 the result is empty; the emoji is tried only when the Unicode-word draw has
// failed, so it comes after two draws in that order.
QString makeRunText(Random &random, int words)
{
    QString text;
    for (int w = 0; w < words; ++w) {
        if (w > 0)
            text += u' ';
        if (random.chance(8))
            text += QString::fromUtf8(random.pick(kUnicodeWords));
        else if (random.chance(1))
            text += QString::fromUtf8(kEmoji);
        else
            text += QString::fromLatin1(random.pick(kWords));
    }
    return text;
}

Paragraph makeParagraph(Random &random, int wordCount, int formatCount)
{
    Paragraph paragraph;
    static constexpr Qt::Alignment kAlign[]
        = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
    const int a = random.below(10);
    // Tracing a: 0 to 6 give left, 7, 8 and 9 give kAlign[1], kAlign[2] and kAlign[3], that is
    // centre, right and justify.
    paragraph.block.setAlignment(kAlign[a < 7 ? 0 : a - 6]);
    if (random.chance(25))
        paragraph.block.setLeftMargin(18 * (1 + random.below(3)));
    if (random.chance(10))
        paragraph.block.setTextIndent(random.chance(50) ? 18 : -18);
    if (random.chance(20))
        paragraph.block.setBottomMargin(6);
    for (int written = 0; written < wordCount;) {
        // A drawn run length is cut to the words still owed, so the runs add up to exactly
        // wordCount; for wordCount 10 with draws giving 7 and then 8, the runs have 7 and 3 words.
        const int words = std::min(wordCount - written, 3 + random.below(10));
        // A non-body pick adds 1 to its draw, so it never lands on index 0; this needs formatCount
        // of at least 2, which makeFormats gives.
        const int format = random.chance(60) ? 0 : 1 + random.below(formatCount - 1);
        // Runs are separated by a space in the body format, as typed text is.
        if (written > 0)
            paragraph.runs.push_back(Run {QStringLiteral(" "), 0});
        paragraph.runs.push_back(Run {makeRunText(random, words), format});
        written += words;
    }
    return paragraph;
}

// Every draw, formats first and then paragraphs, comes from the one Random seeded here in a fixed
// order, so two calls with the same seed agree on every paragraph they both generate.
Script makeScript(uint64_t seed, int paragraphCount)
{
    Random random(seed);
    Script script;
    script.formats = makeFormats(random);
    const int formatCount = static_cast<int>(script.formats.size());
    while (static_cast<int>(script.paragraphs.size()) < paragraphCount) {
        // A list adds 2 or more paragraphs at once, so the loop can pass paragraphCount; only the
        // first item gets startsList.
        if (random.chance(12)) {
            const int items = 2 + random.below(5);
            for (int i = 0; i < items; ++i) {
                Paragraph item = makeParagraph(random, 3 + random.below(15), formatCount);
                item.bullet = true;
                item.startsList = i == 0;
                script.paragraphs.push_back(std::move(item));
            }
        } else if (random.chance(8)) {
            script.paragraphs.push_back(Paragraph {}); // an empty line between sections
        } else {
            script.paragraphs.push_back(makeParagraph(random, 10 + random.below(110), formatCount));
        }
    }
    // Drops the overshoot of a final list, which can leave that list with fewer items than were
    // drawn.
    script.paragraphs.resize(static_cast<size_t>(paragraphCount));
    return script;
}

// A new QTextDocument already has one empty block, so the first paragraph takes it over through
// setBlockFormat; every later paragraph inserts a new block whose character format is the body
// format.
void replay(const Script &script, QTextDocument &document)
{
    QTextCursor cursor(&document);
    QTextList *list = nullptr;
    QTextListFormat listFormat;
    listFormat.setStyle(QTextListFormat::ListDisc);
    bool first = true;
    for (const Paragraph &paragraph : script.paragraphs) {
        if (first)
            cursor.setBlockFormat(paragraph.block);
        else
            cursor.insertBlock(paragraph.block, script.formats[0]);
        first = false;
        // list survives non-bullet paragraphs, so a bullet without startsList after plain text is
        // added to the earlier list; a bullet arriving while no list exists yet opens one.
        if (paragraph.bullet) {
            if (paragraph.startsList || !list)
                list = cursor.createList(listFormat);
            else
                list->add(cursor.block());
        }
        for (const Run &run : paragraph.runs)
            cursor.insertText(run.text, script.formats[static_cast<size_t>(run.format)]);
    }
}

std::unique_ptr<QTextDocument> build(const Script &script)
{
    // Undo is turned off so the build keeps no undo history of the replay.
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    replay(script, *document);
    return document;
}

using Clock = std::chrono::steady_clock;

// Best time in seconds of one call of work over at least minRuns runs, going on while the
// runs so far took less than budget seconds (at most maxRuns).
template<typename Work>
double bestOf(Work work, int minRuns = 3, int maxRuns = 10, double budget = 3.0)
{
    // Starting at 1e300 lets the first run's time replace it.
    double best = 1e300;
    double total = 0;
    // With runs of 2 s each, the three forced runs total 6 s, past the 3 s budget, so it stops at
    // 3; with runs of 0.1 s the total stays under budget and it goes on to maxRuns, 10 runs.
    for (int run = 0; run < maxRuns && (run < minRuns || total < budget); ++run) {
        const auto start = Clock::now();
        work();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        best = std::min(best, seconds);
        total += seconds;
    }
    return best;
}

// Keeps results alive so that the compiler cannot drop the work producing them.
volatile uint64_t g_sink = 0;

// Times are seconds from bestOf; rtfBytes is the size every MB/s figure divides by, the floors'
// included.
struct Figures
{
    qsizetype rtfBytes = 0;
    int paragraphs = 0;
    int characters = 0;
    double write = 0;
    double read = 0;
    double readBatched = 0;
    double lex = 0;
    double scan = 0;
    double plainText = 0;
    double cursorInserts = 0;
    double cursorInsertsBatched = 0;
    double fragmentWalk = 0;
    double toPlainText = 0;
    bool sameText = false;
    qsizetype rewrittenBytes = 0;
};

// The number of paragraphs that gives about targetBytes of RTF, from a sample of the document.
int paragraphsFor(uint64_t seed, qsizetype targetBytes)
{
    // Scales linearly from the sample with the same seed: if 1000 paragraphs write 250,000 bytes,
    // a 1,000,000-byte target gives 4000 paragraphs; max keeps at least one paragraph for a target
    // near zero.
    const int sample = 1000;
    const QByteArray rtf = rtf::RtfWriter::write(*build(makeScript(seed, sample)));
    return std::max(1,
                    static_cast<int>(static_cast<double>(targetBytes) * sample
                                     / static_cast<double>(rtf.size())));
}

// The source is built and written once outside timing; that RTF is what every read, lex and scan
// parses, and its plain text feeds the setPlainText floor and the round-trip check.
Figures measure(uint64_t seed, qsizetype targetBytes)
{
    Figures f;
    const Script script = makeScript(seed, paragraphsFor(seed, targetBytes));
    const std::unique_ptr<QTextDocument> source = build(script);
    const QByteArray rtf = rtf::RtfWriter::write(*source);
    const QString plain = source->toPlainText();
    f.rtfBytes = rtf.size();
    f.paragraphs = source->blockCount();
    f.characters = source->characterCount();

    f.write = bestOf([&] { g_sink = g_sink + rtf::RtfWriter::write(*source).size(); });
    f.read = bestOf([&] {
        QTextDocument document;
        rtf::RtfReader::read(rtf, document);
        g_sink = g_sink + document.blockCount();
    });
    // As the editor loads a note: no undo history, one edit block.
    f.readBatched = bestOf([&] {
        QTextDocument document;
        document.setUndoRedoEnabled(false);
        QTextCursor batch(&document);
        batch.beginEditBlock();
        rtf::RtfReader::read(rtf, document);
        batch.endEditBlock();
        g_sink = g_sink + document.blockCount();
    });
    f.lex = bestOf([&] {
        rtf::RtfLexer lexer(std::string_view(rtf.constData(), static_cast<size_t>(rtf.size())));
        uint64_t tokens = 0;
        // In RTF a \binN word is followed by N raw bytes; the loop hands that count to takeBinary
        // rather than lexing those bytes as tokens.
        for (rtf::RtfToken t = lexer.next(); t.type != rtf::RtfToken::End; t = lexer.next()) {
            if (t.type == rtf::RtfToken::ControlWord && t.word == "bin")
                lexer.takeBinary(t.param);
            ++tokens;
        }
        g_sink = g_sink + tokens;
    });
    f.scan = bestOf([&] {
        uint64_t marks = 0;
        // Adding the OR of three comparisons counts backslashes and braces with no branch per
        // byte, a floor for anything that reads every byte.
        for (const char c : rtf)
            marks += (c == '\\') | (c == '{') | (c == '}');
        g_sink = g_sink + marks;
    });
    f.plainText = bestOf([&] {
        QTextDocument document;
        document.setPlainText(plain);
        g_sink = g_sink + document.blockCount();
    });
    f.cursorInserts = bestOf([&] {
        QTextDocument document;
        replay(script, document);
        g_sink = g_sink + document.blockCount();
    });
    f.cursorInsertsBatched = bestOf([&] {
        QTextDocument document;
        document.setUndoRedoEnabled(false);
        QTextCursor batch(&document);
        batch.beginEditBlock();
        replay(script, document);
        batch.endEditBlock();
        g_sink = g_sink + document.blockCount();
    });
    // Reads just the block alignment and each fragment's text length and font weight, the least a
    // writer must visit, and sums them so the reads have a use.
    f.fragmentWalk = bestOf([&] {
        uint64_t sum = 0;
        for (QTextBlock block = source->begin(); block.isValid(); block = block.next()) {
            sum += static_cast<uint64_t>(block.blockFormat().alignment());
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                sum += static_cast<uint64_t>(fragment.text().size());
                sum += static_cast<uint64_t>(fragment.charFormat().fontWeight());
            }
        }
        g_sink = g_sink + sum;
    });
    f.toPlainText = bestOf([&] { g_sink = g_sink + source->toPlainText().size(); });

    // Outside timing: rereads the RTF, compares its plain text with the source and writes it again
    // to compare sizes.
    QTextDocument reread;
    rtf::RtfReader::read(rtf, reread);
    f.sameText = reread.toPlainText() == plain;
    f.rewrittenBytes = rtf::RtfWriter::write(reread).size();
    return f;
}

// MB means 10^6 bytes: 2,000,000 bytes in 0.02 s gives 100 MB/s.
double mbPerSecond(qsizetype bytes, double seconds)
{
    return static_cast<double>(bytes) / 1e6 / seconds;
}

// The field is a pointer to member, so one function prints any timing column as milliseconds and
// MB/s for each document.
void printRow(const char *label, const std::vector<Figures> &all, double Figures::*field)
{
    std::printf("  %-44s", label);
    for (const Figures &f : all)
        std::printf(" %9.1f ms %8.1f MB/s", (f.*field) * 1e3, mbPerSecond(f.rtfBytes, f.*field));
    std::printf("\n");
}

// Prints slow time over fast time: a read of 0.05 s against a lexer pass of 0.01 s prints 5.00x.
void printRatio(const char *label, const std::vector<Figures> &all, double Figures::*slow,
                double Figures::*fast)
{
    std::printf("  %-44s", label);
    for (const Figures &f : all)
        std::printf(" %27.2fx", (f.*slow) / (f.*fast));
    std::printf("\n");
}

// The rate is compared with the target on the same MB/s scale as printRow, and "meets" includes an
// exact tie.
void printTarget(const char *label, const std::vector<Figures> &all, double Figures::*field,
                 double target)
{
    std::printf("  %-44s", label);
    for (const Figures &f : all) {
        const double rate = mbPerSecond(f.rtfBytes, f.*field);
        std::printf(" %16.1f %-10s", rate, rate >= target ? "meets" : "below");
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    // Selects the offscreen platform so QGuiApplication can start without a display, but only when
    // no platform was set in the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // A size given in MB on the command line replaces the usual two (for profiling runs).
    std::vector<qsizetype> sizes = {1'000'000, 10'000'000};
    // An argument of 2.5 gives 2,500,000 bytes; text that is not a number converts to 0, and
    // paragraphsFor then still makes a one-paragraph document.
    if (argc > 1)
        sizes = {static_cast<qsizetype>(QByteArray(argv[1]).toDouble() * 1e6)};

    std::vector<Figures> all;
    // Both sizes share one seed, so the smaller script's paragraphs match the first paragraphs of
    // the larger one, apart from a list cut at the smaller one's end.
    for (const qsizetype size : sizes)
        all.push_back(measure(20240611, size));

    std::printf("RTF engine throughput: best of at least 3 runs; MB = 10^6 bytes of RTF; every "
                "MB/s figure divides the RTF size by the time, floors included.\n");
    for (const Figures &f : all)
        std::printf("  document of %.1f MB: %lld bytes of RTF, %d paragraphs, %d characters\n",
                    static_cast<double>(f.rtfBytes) / 1e6, static_cast<long long>(f.rtfBytes),
                    f.paragraphs, f.characters);
    std::printf("\n  %-44s", "");
    for (const Figures &f : all)
        std::printf(" %24.1f MB", static_cast<double>(f.rtfBytes) / 1e6);
    std::printf("\n");
    printRow("write: document -> RTF", all, &Figures::write);
    printRow("  floor: walk blocks and fragments", all, &Figures::fragmentWalk);
    printRow("  floor: QTextDocument::toPlainText", all, &Figures::toPlainText);
    printRow("read: RTF -> new document", all, &Figures::read);
    printRow("read, no undo, one edit block (editor load)", all, &Figures::readBatched);
    printRow("  part: RtfLexer tokens only", all, &Figures::lex);
    printRow("  floor: one pass over the RTF bytes", all, &Figures::scan);
    printRow("  floor: setPlainText of the same text", all, &Figures::plainText);
    printRow("  floor: cursor inserts of the same runs", all, &Figures::cursorInserts);
    printRow("  floor: the same, no undo, one edit block", all, &Figures::cursorInsertsBatched);
    std::printf("\nratios (time / floor time)\n");
    printRatio("write / fragment walk", all, &Figures::write, &Figures::fragmentWalk);
    printRatio("write / toPlainText", all, &Figures::write, &Figures::toPlainText);
    printRatio("read / setPlainText", all, &Figures::read, &Figures::plainText);
    printRatio("read / cursor inserts of the same runs", all, &Figures::read,
               &Figures::cursorInserts);
    printRatio("editor-style read / the same inserts", all, &Figures::readBatched,
               &Figures::cursorInsertsBatched);
    printRatio("read / byte pass", all, &Figures::read, &Figures::scan);
    printRatio("read / lexer only", all, &Figures::read, &Figures::lex);
    printRatio("read / editor-style read", all, &Figures::read, &Figures::readBatched);
    std::printf("\ntargets (MB/s)\n");
    printTarget("write >= 150", all, &Figures::write, 150);
    printTarget("read >= 60", all, &Figures::read, 60);
    printTarget("read (editor load) >= 60", all, &Figures::readBatched, 60);
    std::printf("\nround trip (read the RTF, write it again)\n");
    std::printf("  %-44s", "plain text unchanged");
    for (const Figures &f : all)
        std::printf(" %27s", f.sameText ? "yes" : "NO");
    std::printf("\n  %-44s", "RTF size written again / first");
    for (const Figures &f : all)
        std::printf(" %27.4f",
                    static_cast<double>(f.rewrittenBytes) / static_cast<double>(f.rtfBytes));
    std::printf("\n");
    // Flushes so the whole table is out before main returns, also when stdout is a pipe.
    std::fflush(stdout);
    return 0;
}
