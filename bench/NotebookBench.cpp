// The notebook through the real main window (offscreen), next to floors measured in the same run
// on the same bytes:
//   open   Notebook::OpenDocument of a ~100 MB file   vs  NotebookContainer::decompress + parse
//   save   Notebook::SaveDocument                     vs  zlib compress2 level 9, one thread
//   switch to a note with 1 MB of RTF and a 4-megapixel JPEG  vs  RtfReader::read into a fresh
//          QTextDocument + QImage::fromData of the JPEG
//   tree   Notebook::LoadTree of 10,000 nodes
// The notebook is generated the same way on every run: a tree of a few levels, RichEdit-style RTF
// notes, photo-like JPEGs (gradients, waves and noise) on a share of the notes, task rows. Each
// figure is the best of a few runs, since the cores are shared. Prints figures and ratios; never
// fails.

#include "BenchSupport.h"
#include "NotebookGenerator.h"

#include "ImageView.h"
#include "NoteRecords.h"
#include "Notebook.h"
#include "NotebookContainer.h"
#include "NotebookFile.h"
#include "NotebookXml.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "ScriptedDialogs.h"
#include "TfrmMain.h"
#include "TreeRecords.h"

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

namespace {

using bench::GeneratedNotebook;
using bench::generateNotebook;
using bench::Random;
using bench::treeEntries;
using bench::treeLevels;
using bench::zlibCompress9;

double mb(qsizetype bytes)
{
    return double(bytes) / 1e6;
}

const char *verdict(double value, double goal)
{
    return value <= goal ? "met" : "MISSED";
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What the event loop has left to do right after a command (painting, the editor's layout).
double pendingEventsTime()
{
    const auto start = std::chrono::steady_clock::now();
    QCoreApplication::processEvents();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One tree click: the node becomes current and its note is shown.
void click(QTreeWidget &tree, Notebook &notebook, QTreeWidgetItem *item)
{
    tree.setCurrentItem(item);
    notebook.LoadSelectedNode();
}

void benchOpenAndSave(TfrmMain &window, ScriptedDialogs &dialogs, const GeneratedNotebook &made,
                      const QTemporaryDir &dir)
{
    Notebook &notebook = window.notebook();
    const QString path = dir.filePath(QStringLiteral("big.mqdPrime"));
    if (!writeFile(path, made.file)) {
        std::printf("cannot write %s\n", qPrintable(path));
        return;
    }

    // Open. Each run starts from an empty window, so freeing the last run's notebook is not
    // counted; the floor likewise frees its result before the clock starts.
    NotebookXml parsed;
    const double floorTime = bench::bestOfRuns(
        3, [&] { parsed = NotebookXml::parse(NotebookContainer::decompress(made.file)); },
        [&] { parsed = NotebookXml(); });
    const double loadTime = bench::bestOfRuns(
        3, [&] { parsed = NotebookFile::load(path); }, [&] { parsed = NotebookXml(); });
    parsed = NotebookXml();
    const double openTime = bench::bestOfRuns(
        3, [&] { notebook.OpenDocument(path); }, [&] { notebook.NewDocument(); });
    const double eventsTime = pendingEventsTime();
    std::printf("open %.1f MB file (%.1f MB of XML)\n", mb(made.file.size()), mb(made.xmlSize));
    std::printf("  floor: decompress + parse     %7.3f s  %6.0f MB/s of XML\n", floorTime,
                mb(made.xmlSize) / floorTime);
    std::printf("  Notebook::OpenDocument        %7.3f s  %6.0f MB/s of XML  ratio %.2f (goal <= "
                "1.30: %s)\n",
                openTime, mb(made.xmlSize) / openTime, openTime / floorTime,
                verdict(openTime / floorTime, 1.3));
    std::printf("    of which NotebookFile::load %7.3f s  (reading the file, unpacking, "
                "parsing)\n",
                loadTime);
    std::printf("  then the pending events       %7.3f s\n", eventsTime);
    std::printf("  note on show after opening: id %d; errors shown: %lld\n\n",
                notebook.FCurrentNodeId, static_cast<long long>(dialogs.errors.size()));

    // Save.
    const QString savedPath = dir.filePath(QStringLiteral("saved.mqdPrime"));
    const double saveTime = bench::bestOfRuns(2, [&] { notebook.SaveDocument(savedPath); });
    const QByteArray xml = notebook.FDocument.serialize(); // what the save wrote
    QByteArray zlibFile;
    const double zlibTime = bench::bestOfRuns(2, [&] { zlibFile = zlibCompress9(xml); });
    QByteArray serialized;
    const double serializeTime
        = bench::bestOfRuns(2, [&] { serialized = notebook.FDocument.serialize(); });
    QByteArray packed;
    const double packTime
        = bench::bestOfRuns(2, [&] { packed = NotebookContainer::compress(serialized); });
    const QByteArray saved = readFile(savedPath);
    bool same = false;
    try {
        same = NotebookContainer::decompress(saved) == xml;
    } catch (const std::exception &) {
    }
    std::printf("save %.1f MB of XML\n", mb(xml.size()));
    std::printf("  floor: zlib compress2 level 9, one thread  %7.3f s  %6.1f MB/s  %10lld bytes\n",
                zlibTime, mb(xml.size()) / zlibTime, static_cast<long long>(zlibFile.size()));
    std::printf("  Notebook::SaveDocument                     %7.3f s  %6.1f MB/s  %10lld bytes\n",
                saveTime, mb(xml.size()) / saveTime, static_cast<long long>(saved.size()));
    std::printf("    of which NotebookXml::serialize          %7.3f s\n", serializeTime);
    std::printf("    of which NotebookContainer::compress     %7.3f s\n", packTime);
    std::printf("  time ratio %.2f (goal <= 0.60: %s), size ratio %.4f (goal <= 1.01: %s); the "
                "file reads back %s\n\n",
                saveTime / zlibTime, verdict(saveTime / zlibTime, 0.6),
                double(saved.size()) / double(zlibFile.size()),
                verdict(double(saved.size()) / double(zlibFile.size()), 1.01),
                same ? "identical" : "DIFFERENT");
}

void benchSwitch(TfrmMain &window, const GeneratedNotebook &made)
{
    Notebook &notebook = window.notebook();
    QTreeWidget &tree = *window.tvNotesMaster();
    QTreeWidgetItem *source = notebook.FindNodeById(made.sourceId);
    QTreeWidgetItem *big = notebook.FindNodeById(made.bigId);
    if (!source || !big) {
        std::printf("switch: the notes are not in the tree\n");
        return;
    }
    QImage image;
    const double floorTime = bench::bestOfRuns(5, [&] {
        QTextDocument document;
        rtf::RtfReader::read(made.bigRtf, document);
        image = QImage::fromData(made.bigJpeg);
    });
    const double rtfTime = bench::bestOfRuns(3, [&] {
        QTextDocument document;
        rtf::RtfReader::read(made.bigRtf, document);
    });
    const double jpegTime = bench::bestOfRuns(3, [&] { image = QImage::fromData(made.bigJpeg); });
    // Back to the short note before each run, untimed; that stores the big note again.
    const double switchTime = bench::bestOfRuns(
        5, [&] { click(tree, notebook, big); }, [&] { click(tree, notebook, source); });
    const double eventsTime = pendingEventsTime();
    const double storeTime = bench::bestOfRuns(3, [&] { notebook.SaveCurrentNode(); });
    const bool shown
        = notebook.FCurrentNodeId == made.bigId && window.picture().jpegBytes() == made.bigJpeg;
    std::printf("switch to a note of %.2f MB of RTF and a %dx%d JPEG of %.2f MB\n",
                mb(made.bigRtf.size()), image.width(), image.height(), mb(made.bigJpeg.size()));
    std::printf("  floor: RtfReader::read + QImage::fromData  %7.3f s  (RTF %.3f s, JPEG %.3f s)\n",
                floorTime, rtfTime, jpegTime);
    std::printf("  tree click + LoadSelectedNode              %7.3f s  ratio %.2f (goal <= 1.30: "
                "%s)%s\n",
                switchTime, switchTime / floorTime, verdict(switchTime / floorTime, 1.3),
                shown ? "" : "  NOTE NOT SHOWN");
    std::printf("  then the pending events                    %7.3f s\n", eventsTime);
    std::printf("  for comparison, storing the big note back (SaveCurrentNode) %.3f s\n\n",
                storeTime);
}

void benchLoadTree(TfrmMain &window)
{
    constexpr int kNodes = 10000;
    Random random(10000);
    std::vector<int> ids(kNodes);
    std::iota(ids.begin(), ids.end(), 1);
    const QList<TreeEntry> entries = treeEntries(random, treeLevels(random, kNodes, 6), ids);
    int deepest = 0;
    for (const TreeEntry &entry : entries)
        deepest = std::max(deepest, entry.level);

    Notebook &notebook = window.notebook();
    notebook.NewDocument();
    TreeRecords::write(notebook.FDocument, kNodes, entries);
    const double readTime = bench::bestOfRuns(
        5, [&] { TreeRecords::read(notebook.FDocument, notebook.FNextNodeId); });
    const double loadTime = bench::bestOfRuns(5, [&] { notebook.LoadTree(); });
    int shown = 0;
    for (QTreeWidgetItemIterator it(window.tvNotesMaster()); *it; ++it)
        ++shown;
    const double eventsTime = pendingEventsTime();
    std::printf("tree of %d nodes, %d levels\n", kNodes, deepest + 1);
    std::printf("  TreeRecords::read             %7.3f s\n", readTime);
    std::printf("  Notebook::LoadTree            %7.3f s  (goal <= 0.200 s: %s), %d nodes shown\n",
                loadTime, verdict(loadTime, 0.2), shown);
    std::printf("  then the pending events       %7.3f s\n", eventsTime);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFile loadFile(QStringLiteral("/proc/loadavg"));
    if (loadFile.open(QIODevice::ReadOnly))
        std::printf("load average before the run: %s", loadFile.readLine().constData());

    const auto start = std::chrono::steady_clock::now();
    const GeneratedNotebook made = generateNotebook(2400);
    std::printf("generated in %.1f s: %d notes, %d with a picture; %.1f MB of RTF, %.1f MB of "
                "JPEG\n\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                made.notes, made.pictures, mb(made.rtfBytes), mb(made.jpegBytes));

    QTemporaryDir dir;
    ScriptedDialogs dialogs; // with no answers queued: No, Cancel, never a modal window
    TfrmMain window(dialogs);
    window.show();
    QCoreApplication::processEvents();
    benchOpenAndSave(window, dialogs, made, dir);
    benchSwitch(window, made);
    benchLoadTree(window);
    return 0;
}
