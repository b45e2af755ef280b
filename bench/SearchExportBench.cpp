// The notebook search on a generated notebook of about 100 MB (3,000 notes), next to floors
// measured in the same run:
//   index build    IndexBuilder::snapshot + build   vs  reading every note's RTF once
//                  (Base64 decode + RtfReader::read into a QTextDocument)
//   index memory   SearchIndex::memoryBytes         vs  the plain text it holds
//   search         SearchIndex::search per query, and the search box of the real window
//                  (from the text set to the results shown)
//   export         HtmlExport::page and MarkdownExport::write of the whole notebook
//                  vs  reading every note's records once (text, picture, tasks)
// Each figure is the best of a few runs. Prints figures and ratios; never fails.
#include "BenchSupport.h"
#include "ExportNote.h"
#include "HtmlExport.h"
#include "IndexBuilder.h"
#include "MarkdownExport.h"
#include "NoteRecords.h"
#include "NotebookContainer.h"
#include "NotebookFile.h"
#include "NotebookGenerator.h"
#include "NotebookSearch.h"
#include "NotebookXml.h"
#include "RtfReader.h"
#include "ScriptedDialogs.h"
#include "SearchPanel.h"
#include "TfrmMain.h"
#include "TreeRecords.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>

namespace {

using bench::mb;
using bench::verdict;

struct Query
{
    const char *text;
    SearchOptions options;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::printLoadAverage();

    const bench::GeneratedNotebook made = bench::generateNotebook(3000);
    const NotebookXml xml = NotebookXml::parse(NotebookContainer::decompress(made.file));
    const RebuiltTree tree = TreeRecords::read(xml, 0);
    QSet<int> ids;
    QList<NoteTitle> titles;
    for (const TreeRecords::DisplayRow &row : TreeRecords::displayOrder(tree)) {
        const RebuiltNode &node = tree.nodes[size_t(row.index)];
        ids.insert(node.nodeId);
        titles.append({node.nodeId, node.title});
    }
    std::printf("notebook: %d notes, %.1f MB file, %.1f MB of XML, %.1f MB of RTF\n\n", made.notes,
                mb(made.file.size()), mb(made.xmlSize), mb(made.rtfBytes));

    // Build against the floor.
    const double floorTime = bench::bestOfRuns(2, [&] {
        for (const int id : ids) {
            const std::optional<QByteArray> rtf = NoteRecords::readNote(xml, id);
            QTextDocument document;
            if (rtf)
                rtf::RtfReader::read(*rtf, document);
        }
    });
    std::vector<NoteSource> sources;
    const double snapshotTime
        = bench::bestOfRuns(3, [&] { sources = IndexBuilder::snapshot(xml, ids); });
    const std::atomic<bool> never(false);
    SearchIndex index;
    const double buildTime
        = bench::bestOfRuns(2, [&] { index = IndexBuilder::build(sources, never); });
    std::printf("index build\n");
    std::printf("  floor: every note's RTF read once         %7.3f s\n", floorTime);
    std::printf("  snapshot on the window's thread           %7.3f s\n", snapshotTime);
    std::printf("  build on the worker                       %7.3f s\n", buildTime);
    const double buildRatio = (snapshotTime + buildTime) / floorTime;
    std::printf("  ratio (snapshot + build) / floor %.2f (goal <= 2.00: %s)\n\n", buildRatio,
                verdict(buildRatio, 2.0));

    // Memory against the plain text held.
    qsizetype utf8 = 0, utf16 = 0;
    for (const int id : ids) {
        if (const IndexedNote *note = index.note(id)) {
            utf8 += note->text.size();
            utf16 += QString::fromUtf8(note->text).size() * 2;
        }
    }
    const qsizetype memory = index.memoryBytes();
    std::printf("index memory %.1f MB for %d notes\n", mb(memory), index.size());
    std::printf("  plain text as UTF-8 %.1f MB: ratio %.3f (goal <= 1.00: %s)\n", mb(utf8),
                double(memory) / double(utf8), verdict(double(memory) / double(utf8), 1.0));
    std::printf("  plain text as QString (UTF-16) %.1f MB: ratio %.3f\n\n", mb(utf16),
                double(memory) / double(utf16));

    // Search latency of the index alone.
    SearchOptions whole;
    whole.wholeWords = true;
    SearchOptions matchCase;
    matchCase.matchCase = true;
    SearchOptions all;
    all.allWords = true;
    const Query queries[] = {
        {"flour", {}},    {"Ørsted", {}},        {"zzzzqx", {}},         {"call about", {}},
        {"order", whole}, {"London", matchCase}, {"garden budget", all},
    };
    std::printf("search of %d notes (%.1f MB of text)\n", index.size(), mb(utf8));
    for (const Query &q : queries) {
        const SearchQuery query = SearchQuery::parse(QString::fromUtf8(q.text), q.options);
        QList<SearchHit> hits;
        const double t = bench::bestOfRuns(5, [&] { hits = index.search(query, titles); });
        int matches = 0;
        for (const SearchHit &hit : hits)
            matches += hit.count;
        std::printf("  %-16s case %d whole %d all %d  %7.1f ms  %5lld notes %7d matches\n", q.text,
                    q.options.matchCase, q.options.wholeWords, q.options.allWords, t * 1000,
                    static_cast<long long>(hits.size()), matches);
    }

    // Export of the whole notebook against reading every note once.
    QList<TreeEntry> entries;
    for (const TreeRecords::DisplayRow &row : TreeRecords::displayOrder(tree)) {
        const RebuiltNode &node = tree.nodes[size_t(row.index)];
        entries.append({node.title, row.depth, node.nodeId, node.iconIndex, 0});
    }
    const QString today = QStringLiteral("01/01/2026");
    QList<ExportNote> notes;
    const double collectTime
        = bench::bestOfRuns(2, [&] { notes = collectExportNotes(xml, entries, today); });
    const double readTime = bench::bestOfRuns(2, [&] {
        for (const ExportNote &note : notes) {
            QTextDocument document;
            rtf::RtfReader::read(note.rtf, document);
        }
    });
    QByteArray html;
    const double htmlTime
        = bench::bestOfRuns(2, [&] { html = HtmlExport::page(notes, QStringLiteral("Bench")); });
    QTemporaryDir exportDir;
    int mdRun = 0;
    const double mdTime = bench::bestOfRuns(2, [&] {
        MarkdownExport::write(notes, exportDir.filePath(QStringLiteral("md%1").arg(++mdRun)));
    });
    const double floorExport = collectTime + readTime;
    std::printf("\nexport of %lld notes\n", static_cast<long long>(notes.size()));
    std::printf("  floor: records read + every RTF read once  %7.3f s  (records %.3f s)\n",
                floorExport, collectTime);
    std::printf("  HTML page (%.1f MB)                       %7.3f s  ratio %.2f\n",
                mb(html.size()), collectTime + htmlTime, (collectTime + htmlTime) / floorExport);
    std::printf("  Markdown folder                           %7.3f s  ratio %.2f\n",
                collectTime + mdTime, (collectTime + mdTime) / floorExport);

    // The same through the window: the notebook opened, indexed on the worker, then a query set
    // into the search box; timed until the results panel holds the rows.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.mqdPrime"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(made.file) != made.file.size()) {
        std::printf("cannot write %s\n", qPrintable(path));
        return 0;
    }
    file.close();
    ScriptedDialogs dialogs;
    TfrmMain window(dialogs);
    window.show();
    QSignalSpy ready(&window.search(), &NotebookSearch::indexReady);
    const auto openStart = std::chrono::steady_clock::now();
    window.openFromCommandLine(path);
    const double openTime
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - openStart).count();
    ready.wait(120000);
    const double readyTime
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - openStart).count();
    std::printf("\nin the window: open %.2f s, index ready %.2f s after the open began\n", openTime,
                readyTime);
    for (const char *text : {"flour", "Ørsted", "call about", "zzzzqx"}) {
        const double t = bench::bestOfRuns(
            5, [&] { window.searchBox()->setText(QString::fromUtf8(text)); },
            [&] { window.searchBox()->clear(); });
        std::printf("  search box \"%s\": %7.1f ms to %d rows shown (goal <= 50 ms: %s)\n", text,
                    t * 1000, window.searchPanel().hitCount(), verdict(t, 0.05));
    }
    return 0;
}
