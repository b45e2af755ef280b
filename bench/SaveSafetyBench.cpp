// Saving a ~100 MB notebook (about 190 MB of XML) through the real main window, as the window
// feels it:
//   longest event-loop stall   the longest gap between the ticks of a 1 ms timer while the save
//                              runs, against the whole save, which is how long user input waited
//                              when the save ran behind a window that took no input;
//   peak memory                the process's peak resident size during the save, against the XML
//                              size (the peak is reset right before each save);
// for the save as it was (serialise into one buffer, pack, write, with input shut out) and the
// background save, in one run. Then an autosave while typing goes on (a key every 30 ms) and a
// recovery copy with one note changed: its CPU time and its stall. Prints figures and ratios;
// never fails.
#include "BenchSupport.h"
#include "NotebookGenerator.h"

#include "BackgroundTask.h"
#include "FileIO.h"
#include "Notebook.h"
#include "NotebookContainer.h"
#include "NotebookGuard.h"
#include "RichTextControl.h"
#include "ScriptedDialogs.h"
#include "TfrmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <malloc.h>
#include <ctime>
#include <functional>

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
    double wall = 0; // from the command to the file on disk
    double stall = 0; // longest gap between timer ticks
    double inputShut = 0; // how long user input waited
    qint64 before = 0; // resident size before
    qint64 peak = 0; // peak resident size
};

// Runs start() from the event loop, then the loop until finished() says so, with a 1 ms timer
// whose longest gap is the stall. extra runs on every tick (typing).
Measured measure(const std::function<void()> &start, const std::function<bool()> &finished,
                 const std::function<void()> &extra = {})
{
    Measured m;
    QApplication::processEvents();
    m.before = statusBytes("VmRSS:");
    resetPeak();
    QElapsedTimer clock, gap;
    QTimer tick;
    tick.setInterval(1);
    bool started = false;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (gap.isValid())
            m.stall = std::max(m.stall, gap.nsecsElapsed() / 1e9);
        gap.restart();
        if (extra)
            extra();
    });
    tick.start();
    QTimer::singleShot(5, [&] {
        clock.start();
        gap.restart();
        start();
        started = true;
    });
    while (!started || !finished())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    m.wall = clock.nsecsElapsed() / 1e9;
    tick.stop();
    m.peak = statusBytes("VmHWM:");
    return m;
}

void print(const char *what, const Measured &m, qsizetype xmlSize)
{
    std::printf("  %-34s %6.2f s   stall %6.3f s   input waited %6.2f s   peak %7.1f MB = %.2f x "
                "XML (%.2f x above the open notebook)\n",
                what, m.wall, m.stall, m.inputShut, mb(m.peak), double(m.peak) / double(xmlSize),
                double(m.peak - m.before) / double(xmlSize));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataHome;
    qputenv("MQ_DATA_HOME", dataHome.path().toUtf8());
    QApplication app(argc, argv);

    bench::GeneratedNotebook made = bench::generateNotebook(2400);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.mqdPrime"));
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(made.file) != made.file.size()) {
            std::printf("cannot write %s\n", qPrintable(path));
            return 0;
        }
    }
    ScriptedDialogs dialogs;
    TfrmMain window(dialogs);
    window.show();
    Notebook &nb = window.notebook();
    nb.OpenDocument(path);
    nb.backupCount = 0; // the same work in both: no backup link
    std::printf("notebook: %.1f MB file, %.1f MB of XML, %d notes\n", mb(made.file.size()),
                mb(made.xmlSize), made.notes);
    // The generated file and pictures are on disk now: the process holds what the program
    // holds and nothing of the benchmark's own.
    made.file = made.bigRtf = made.bigJpeg = QByteArray();
    malloc_trim(0);
    std::printf("the open notebook: resident %.1f MB = %.2f x XML\n\n", mb(statusBytes("VmRSS:")),
                double(statusBytes("VmRSS:")) / double(made.xmlSize));

    // As it was: on the window's thread the snapshot of the tree, then serialising, packing and
    // writing on a worker while the window took no input.
    const QString before = dir.filePath(QStringLiteral("before.mqdPrime"));
    bool oldDone = false;
    Measured old = measure(
        [&] {
            nb.SaveTree();
            runInBackground(&window, QStringLiteral("Saving..."), [&] {
                FileIO::writeAtomically(before,
                                        NotebookContainer::compress(nb.FDocument.serialize()));
            });
            oldDone = true;
        },
        [&] { return oldDone; });
    old.inputShut = old.wall;

    const QString after = dir.filePath(QStringLiteral("after.mqdPrime"));
    nb.FFileName = after;
    nb.setFileStamp(FileStamp());
    Measured background
        = measure([&] { nb.saveInBackground(true); }, [&] { return !nb.isSaving(); });
    background.inputShut = background.stall;

    std::printf("save of the whole notebook\n");
    print("as it was (input shut out)", old, made.xmlSize);
    print("in the background", background, made.xmlSize);
    std::printf("  stall ratio background/as it was %.3f (goal: stall <= 0.100 s: %s); peak %.2f x "
                "XML (goal <= 2.5: %s)\n\n",
                background.stall / old.inputShut, background.stall <= 0.1 ? "met" : "MISSED",
                double(background.peak) / double(made.xmlSize),
                double(background.peak) / double(made.xmlSize) <= 2.5 ? "met" : "MISSED");

    // An autosave while the user types into the note on show.
    window.guard().setAutoSaveSeconds(1);
    nb.FChanged = true;
    window.guard().checkTimers();
    QTest::qWait(1050);
    int keys = 0;
    bool autoStarted = false;
    Measured typing = measure(
        [&] {
            window.guard().checkTimers();
            autoStarted = nb.isSaving();
        },
        [&] { return !nb.isSaving(); },
        [&] {
            static QElapsedTimer every;
            if (!every.isValid() || every.elapsed() >= 30) {
                QTest::keyClick(window.reEdit(), Qt::Key_A);
                ++keys;
                every.restart();
            }
        });
    typing.inputShut = typing.stall;
    std::printf("autosave while typing (%d keys typed during it; autosave %s)\n", keys,
                autoStarted ? "ran" : "DID NOT RUN");
    print("autosave", typing, made.xmlSize);

    // A recovery copy with one note changed.
    QTest::keyClicks(window.reEdit(), QStringLiteral(" one change"));
    nb.FChanged = true;
    window.guard().setRecoveryIntervalMs(0);
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer recoveryClock;
    recoveryClock.start();
    window.guard().writeRecoveryCopy();
    const double recoveryStall = recoveryClock.nsecsElapsed() / 1e9;
    window.guard().waitForRecoveryCopy();
    const double recoveryWall = recoveryClock.nsecsElapsed() / 1e9;
    const double recoveryCpu = processCpuSeconds() - cpuBefore;
    std::printf("\nrecovery copy with one note changed: %.1f KB, CPU %.3f s (goal <= 0.050: %s), "
                "window held %.3f s, written after %.3f s\n",
                double(QFileInfo(window.guard().recoveryFile()).size()) / 1e3, recoveryCpu,
                recoveryCpu <= 0.05 ? "met" : "MISSED", recoveryStall, recoveryWall);
    if (!dialogs.errors.isEmpty())
        std::printf("errors: %s\n", qPrintable(dialogs.errors.join(u' ')));
    return 0;
}
