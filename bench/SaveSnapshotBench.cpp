// The save of a ~100 MB notebook (about 190 MB of XML) without the window, as the two ways of
// saving load the thread that runs the event loop and the memory:
//   as it was   serialise into one buffer, pack it, write it: all of it on one thread, which is
//               what held user input for the whole save;
//   snapshot    NotebookXml::snapshot on this thread, then serialising, packing and the atomic
//               write on a worker while this thread runs an event loop with a 1 ms timer: the
//               longest gap between its ticks is the stall;
// and a recovery copy of one changed note. Peak memory is the process's peak resident size during
// each save (the kernel's peak is reset before it), against the XML size. Prints figures and
// ratios; never fails.
#include "BenchSupport.h"
#include "NotebookGenerator.h"

#include "FileIO.h"
#include "NoteRecords.h"
#include "NotebookContainer.h"
#include "NotebookFile.h"
#include "NotebookRecovery.h"
#include "NotebookXml.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <thread>

namespace {

double mb(qint64 bytes)
{
    return double(bytes) / 1e6;
}

using bench::processCpuSeconds;
using bench::resetPeak;
using bench::statusBytes;

struct Measured
{
    double wall = 0;
    double held = 0; // the longest time this thread could not run its event loop
    qint64 before = 0;
    qint64 peak = 0;
};

void print(const char *what, const Measured &m, qsizetype xml)
{
    std::printf("  %-12s %6.2f s   event loop held %6.3f s   peak %7.1f MB = %.2f x XML (%.2f x "
                "above the open notebook)\n",
                what, m.wall, m.held, mb(m.peak), double(m.peak) / double(xml),
                double(m.peak - m.before) / double(xml));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    bench::GeneratedNotebook made = bench::generateNotebook(2400);
    QTemporaryDir dir;
    NotebookXml xml = NotebookXml::parse(NotebookContainer::decompress(made.file));
    const qint64 fileSize = made.file.size();
    made.file = QByteArray(); // only the open notebook stays in memory
    std::printf("notebook: %.1f MB file, %.1f MB of XML, %d notes\n\n", mb(fileSize),
                mb(made.xmlSize), made.notes);

    Measured old;
    old.before = statusBytes("VmRSS:");
    resetPeak();
    QElapsedTimer clock;
    clock.start();
    FileIO::writeAtomically(dir.filePath(QStringLiteral("old.mqdPrime")),
                            NotebookContainer::compress(xml.serialize()));
    old.wall = old.held = clock.nsecsElapsed() / 1e9;
    old.peak = statusBytes("VmHWM:");

    Measured snap;
    snap.before = statusBytes("VmRSS:");
    resetPeak();
    QElapsedTimer gap;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        snap.held = std::max(snap.held, gap.nsecsElapsed() / 1e9);
        gap.restart();
    });
    tick.start();
    std::atomic<bool> done = false;
    std::thread worker;
    QTimer::singleShot(5, [&] {
        clock.restart();
        gap.restart();
        std::shared_ptr<const NotebookSnapshot> snapshot = xml.snapshot();
        worker = std::thread([&, snapshot = std::move(snapshot)]() mutable {
            NotebookFile::save(dir.filePath(QStringLiteral("new.mqdPrime")), *snapshot);
            snapshot.reset();
            done = true;
        });
    });
    // The window goes on changing the notebook while the save runs.
    int edits = 0;
    QTimer edit;
    edit.setInterval(20);
    QObject::connect(&edit, &QTimer::timeout, [&] {
        NoteRecords::writeNote(xml, made.sourceId,
                               "{\\rtf1 edit " + QByteArray::number(++edits) + "}");
    });
    edit.start();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    worker.join();
    snap.wall = clock.nsecsElapsed() / 1e9;
    tick.stop();
    edit.stop();
    snap.peak = statusBytes("VmHWM:");
    const bool same = NotebookFile::load(dir.filePath(QStringLiteral("new.mqdPrime"))).root()
        && QFileInfo(dir.filePath(QStringLiteral("new.mqdPrime"))).size() > 0;

    std::printf("save\n");
    print("as it was", old, made.xmlSize);
    print("snapshot", snap, made.xmlSize);
    std::printf("  event loop held: snapshot / as it was %.4f (goal: <= 0.100 s: %s); peak %.2f x "
                "XML (goal <= 2.5: %s); %d edits made during the save; the file reads back: %s\n\n",
                snap.held / old.held, snap.held <= 0.1 ? "met" : "MISSED",
                double(snap.peak) / double(made.xmlSize),
                double(snap.peak) / double(made.xmlSize) <= 2.5 ? "met" : "MISSED", edits,
                same ? "yes" : "NO");

    // A recovery copy with one note changed since the save.
    xml.forgetChangesUpTo(xml.changeNumber());
    NoteRecords::writeNote(xml, made.bigId, made.bigRtf + "{\\rtf1 one change}");
    const double cpu = processCpuSeconds();
    clock.restart();
    const NotebookXml copy = NotebookRecovery::build(
        xml, dir.filePath(QStringLiteral("new.mqdPrime")), 1, made.notes + 1, made.bigId, {});
    const double built = clock.nsecsElapsed() / 1e9;
    const QString path = dir.filePath(QStringLiteral("copy.mqdRecovery"));
    NotebookFile::save(path, copy);
    const double cpuUsed = processCpuSeconds() - cpu;
    std::printf(
        "recovery copy of one changed note (%.2f MB of RTF): %.1f KB, built on the window's "
        "thread in %.3f s, CPU in all %.3f s (goal <= 0.050: %s)\n",
        mb(made.bigRtf.size()), double(QFileInfo(path).size()) / 1e3, built, cpuUsed,
        cpuUsed <= 0.05 ? "met" : "MISSED");
    return 0;
}
