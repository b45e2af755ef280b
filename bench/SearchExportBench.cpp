// Searching and exporting the large notebook (2,400 notes, about 100 MB of file):
//   building the search index against reading every note's RTF once (into a document, as the
//   editor shows a note, and as plain text only);
//   the latency of a search, for common and rare words, a phrase and all words in any order;
//   the index's memory against the plain text it holds;
//   exporting the whole notebook to one HTML page, a folder of HTML pages and a Markdown folder,
//   against reading every note once.
// The data is generated the same way on every run. Each figure is the best of a few runs, since
// the cores are shared. Prints figures and ratios; never fails.

#include "BenchSupport.h"
#include "NotebookGenerator.h"

#include "Base64.h"
#include "ExportNote.h"
#include "HtmlExport.h"
#include "IndexBuilder.h"
#include "MarkdownExport.h"
#include "NoteDocument.h"
#include "NotebookContainer.h"
#include "NotebookXml.h"
#include "RtfPlainText.h"
#include "SearchIndex.h"
#include "SearchQuery.h"
#include "TreeRecords.h"

#include <QDir>
#include <QGuiApplication>
#include <QSet>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>

namespace {

struct Notes
{
    QList<NoteTitle> titles;
    QList<TreeEntry> entries;
    QSet<int> ids;
};

Notes notesOf(const NotebookXml &xml)
{
    Notes notes;
    const RebuiltTree tree = TreeRecords::read(xml, 0);
    for (const TreeRecords::DisplayRow &row : TreeRecords::displayOrder(tree)) {
        const RebuiltNode &node = tree.nodes[size_t(row.index)];
        notes.titles.append({node.nodeId, node.title});
        notes.entries.append({node.title, row.depth, node.nodeId, node.iconIndex, 0});
        notes.ids.insert(node.nodeId);
    }
    return notes;
}

const char *verdict(bool met)
{
    return met ? "met" : "MISSED";
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const bench::GeneratedNotebook made = bench::generateNotebook(2400);
    const NotebookXml xml = NotebookXml::parse(NotebookContainer::decompress(made.file));
    const Notes notes = notesOf(xml);
    std::printf("Notebook: %d notes, %.1f MB file, %.1f MB XML, %.1f MB RTF\n", made.notes,
                made.file.size() / 1e6, made.xmlSize / 1e6, made.rtfBytes / 1e6);

    // The index: the copy taken on the window's thread, then the build on the worker.
    std::vector<NoteSource> sources;
    const double snapshotTime
        = bench::bestOfRuns(3, [&] { sources = IndexBuilder::snapshot(xml, notes.ids); });

    // Reading every note's RTF once, from the same copied records: into a document as the
    // editor does, and as plain text.
    const double intoDocuments = bench::bestOfRuns(2, [&] {
        for (const NoteSource &source : sources) {
            QTextDocument document;
            NoteDocument::load(Base64::decode(source.noteBase64), document);
        }
    });
    qsizetype plainChars = 0;
    const double asPlainText = bench::bestOfRuns(2, [&] {
        plainChars = 0;
        for (const NoteSource &source : sources)
            plainChars += rtf::plainTextOfRtf(Base64::decode(source.noteBase64)).size();
    });

    SearchIndex index;
    const std::atomic<bool> never(false);
    const double buildTime
        = bench::bestOfRuns(2, [&] { index = IndexBuilder::build(sources, never); });
    std::printf("\nSearch index\n");
    std::printf("  read every note into a document   %8.0f ms\n", intoDocuments * 1e3);
    std::printf("  read every note as plain text     %8.0f ms\n", asPlainText * 1e3);
    std::printf("  copy the records (window thread)  %8.1f ms\n", snapshotTime * 1e3);
    std::printf("  build the index (worker)          %8.0f ms  ratio to reading into documents "
                "%.2f (goal <= 2: %s), to plain text %.2f\n",
                buildTime * 1e3, buildTime / intoDocuments, verdict(buildTime <= 2 * intoDocuments),
                buildTime / asPlainText);
    qsizetype textBytes = 0;
    for (const int id : notes.ids) {
        if (const IndexedNote *note = index.note(id))
            textBytes += note->text.size();
    }
    std::printf("  index memory %.1f MB for %.1f MB of plain text (UTF-8)  ratio %.2f (goal <= 1 "
                "x the plain text as the editor holds it, %.1f MB of UTF-16: %s)\n",
                index.memoryBytes() / 1e6, textBytes / 1e6,
                double(index.memoryBytes()) / double(textBytes), plainChars * 2 / 1e6,
                verdict(index.memoryBytes() <= plainChars * 2));

    struct Query
    {
        const char *what;
        const char *text;
        SearchOptions options;
    };
    const Query queries[] = {
        {"a common word", "meeting", {}},
        {"a rare word", "Ørsted", {}},
        {"a rare word, match accents", "Ørsted", {false, false, false, true}},
        {"an accented word as typed", "café", {}},
        {"a word found nowhere", "xylophone", {}},
        {"a phrase", "the garden", {}},
        {"whole words, match case", "London", {true, true, false}},
        {"all words in any order", "invoice budget kitchen", {false, false, true}},
    };
    std::printf("\nSearch latency (goal: within 50 ms of the last key)\n");
    for (const Query &query : queries) {
        const SearchQuery parsed = SearchQuery::parse(QString::fromUtf8(query.text), query.options);
        int hits = 0;
        const double time
            = bench::bestOfRuns(5, [&] { hits = index.search(parsed, notes.titles).size(); });
        std::printf("  %-26s %6.1f ms  %5d notes  %s\n", query.what, time * 1e3, hits,
                    verdict(time <= 0.050));
    }

    // Exports of the whole notebook.
    const QList<ExportNote> exported
        = collectExportNotes(xml, notes.entries, QStringLiteral("13/12/2026"));
    QByteArray page;
    const double html
        = bench::bestOfRuns(2, [&] { page = HtmlExport::page(exported, QStringLiteral("Bench")); });
    QTemporaryDir dir;
    int run = 0;
    const double pages = bench::bestOfRuns(2, [&] {
        HtmlExport::writeFolder(exported, dir.filePath(QStringLiteral("html%1").arg(++run)),
                                QStringLiteral("Bench"));
    });
    const double markdown = bench::bestOfRuns(2, [&] {
        MarkdownExport::write(exported, dir.filePath(QStringLiteral("md%1").arg(++run)));
    });
    const double collect = bench::bestOfRuns(
        2, [&] { collectExportNotes(xml, notes.entries, QStringLiteral("13/12/2026")); });
    std::printf("\nExport of the whole notebook (against reading every note into a document)\n");
    std::printf("  copy the notes out of the notebook %7.0f ms\n", collect * 1e3);
    std::printf("  one HTML page (%.1f MB)           %7.0f ms  ratio %.2f\n", page.size() / 1e6,
                html * 1e3, html / intoDocuments);
    std::printf("  a folder of HTML pages            %7.0f ms  ratio %.2f\n", pages * 1e3,
                pages / intoDocuments);
    std::printf("  a Markdown folder                 %7.0f ms  ratio %.2f\n", markdown * 1e3,
                markdown / intoDocuments);
    return 0;
}
