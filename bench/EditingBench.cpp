// Typing in a 1 MB note with spelling as you type: the time from a key to the repainted editor
// at the start and at the end of the note, with the check on and off (the ratio), and the time
// of one check of the text on screen, which runs after each pause in typing. Prints figures;
// never fails.
//   editing_bench [WORD_LIST]   (default: the system's British English list)
#include "BenchSupport.h"

#include "RichTextControl.h"
#include "SpellChecker.h"
#include "SpellingAsYouType.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// About 1 MB of text: paragraphs of list words with one word in fifty misspelt.
QString makeText(const QStringList &words)
{
    bench::Random random(15);
    QString text;
    while (text.size() < 1000 * 1000) {
        for (int i = 0; i < 80; ++i) {
            QString word = words[random.below(static_cast<int>(words.size()))];
            if (random.chance(2) && word.size() > 3)
                word.insert(2, word[2]);
            text += word;
            text += u' ';
        }
        text += u'\n';
    }
    return text;
}

// The middle of the times of typing `keys` letters, each followed by a repaint of the editor.
double keyToRepaint(RichTextControl &edit, int keys)
{
    std::vector<double> times;
    for (int i = 0; i < keys; ++i) {
        const auto start = std::chrono::steady_clock::now();
        QTest::keyClick(&edit, Qt::Key_A);
        edit.viewport()->repaint();
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        QCoreApplication::processEvents(); // timers that are due run between keys, as in use
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString listPath = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                      : QStringLiteral("/usr/share/dict/british-english");
    QTemporaryDir folder;
    if (!QFile::copy(listPath, folder.filePath(QStringLiteral("english.dict")))) {
        std::fprintf(stderr, "editing_bench: cannot read %s\n", qPrintable(listPath));
        return 1;
    }
    qputenv("MQ_DATA_HOME", folder.path().toUtf8());

    QWidget window;
    window.resize(1000, 700);
    auto *edit = new RichTextControl(&window);
    edit->setGeometry(0, 0, 800, 700);
    SpellChecker checker(*edit, &window);
    checker.LoadDictionary(folder.path());
    const QStringList words = checker.dictionary().FDictionary();
    edit->setPlainText(makeText(words));
    window.show();
    QTest::qWaitForWindowExposed(&window);
    edit->setFocus();
    SpellingAsYouType &spelling = checker.asYouType();

    std::printf("typing in a note of %.2f M characters (%lld words in the list)\n",
                edit->document()->characterCount() / 1e6, static_cast<long long>(words.size()));
    struct Place
    {
        const char *name;
        QTextCursor::MoveOperation move;
    };
    for (const Place &place : {Place{"start", QTextCursor::Start}, Place{"end", QTextCursor::End}}) {
        edit->moveCursor(place.move);
        spelling.setEnabled(false);
        const double off = keyToRepaint(*edit, 200);
        spelling.setEnabled(true);
        spelling.checkVisibleText();
        const double on = keyToRepaint(*edit, 200);
        std::printf("  key to repaint at the %-5s   off %7.3f ms   on %7.3f ms   ratio %.2f\n",
                    place.name, off * 1e3, on * 1e3, on / off);
    }
    edit->moveCursor(QTextCursor::Start);
    int underlined = 0;
    const double check = bench::bestOfRuns(5, [&] {
        spelling.checkVisibleText();
        underlined = static_cast<int>(edit->underlinedWords().size());
    });
    const double firstCheck = bench::bestOfRuns(1, [&] {
        spelling.setEnabled(false);
        spelling.setEnabled(true);
        spelling.checkVisibleText();
    });
    std::printf("  check of the text on screen  %7.3f ms (%d words underlined); first check "
                "%7.3f ms; it runs %d ms after the last key, never while typing\n",
                check * 1e3, underlined, firstCheck * 1e3, SpellingAsYouType::kPauseMs);
    return 0;
}
