// Start-up time: from the beginning of main() to the main window shown and painted, with the
// splash wait left out (it is a fixed 1000 ms pause, not work). The floor in the same run is an
// empty QMainWindow shown the same way. The word list is the english.dict built beside the
// program, loaded once more after start-up (the bench's own folder has none). The program reads it
// on another thread during the 1000 ms splash wait, so only what outlasts the wait is on the
// start-up path; the sequential total is printed too.
#include "ScriptedDialogs.h"
#include "SpellChecker.h"
#include "TfrmMain.h"
#include "ToolIcons.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

double showAndWait(QWidget &window)
{
    QElapsedTimer timer;
    timer.start();
    window.show();
    (void)QTest::qWaitForWindowExposed(&window, 5000);
    QApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("MQ_DATA_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    ToolIcons::chooseTheme();
    const double appReady = sinceStart.nsecsElapsed() / 1e6;

    ScriptedDialogs dialogs;
    QElapsedTimer build;
    build.start();
    TfrmMain window(dialogs);
    window.FormCreate({{}, 0});
    const double created = build.nsecsElapsed() / 1e6;
    const double shown = showAndWait(window);
    const double withoutWordList = sinceStart.nsecsElapsed() / 1e6;
    QElapsedTimer wordList;
    wordList.start();
    window.spelling().LoadDictionary(QCoreApplication::applicationDirPath()
                                     + QStringLiteral("/../src/app/"));
    const double wordListLoaded = wordList.nsecsElapsed() / 1e6;
    const double sequential = sinceStart.nsecsElapsed() / 1e6;
    constexpr double kSplashWaitMs = 1000;
    const double total = withoutWordList + std::max(0.0, wordListLoaded - kSplashWaitMs);

    QMainWindow floor;
    floor.resize(1019, 675);
    const double floorShown = showAndWait(floor);

    std::printf("start-up (splash wait left out)\n");
    std::printf("  QApplication and icon theme      %8.1f ms\n", appReady);
    std::printf("  main window built + FormCreate   %8.1f ms\n", created);
    std::printf("  shown and painted                %8.1f ms\n", shown);
    std::printf("  word list (%6lld words)          %8.1f ms\n",
                static_cast<long long>(window.spelling().dictionary().FDictionary().size()),
                wordListLoaded);
    std::printf("  total from main()                %8.1f ms   target <= 250 ms: %s\n", total,
                total <= 250 ? "met" : "missed");
    std::printf("  (word list read in line instead  %8.1f ms)\n", sequential);
    std::printf("  floor: empty QMainWindow shown   %8.1f ms\n", floorShown);
    return 0;
}
