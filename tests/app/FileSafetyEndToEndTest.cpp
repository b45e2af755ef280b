// Saves that fail, files that are no notebooks and settings files that cannot be read, through
// the real main window with scripted dialogs and a settings folder of the test's own.
#include "AppPaths.h"
#include "Fifo.h"
#include "FormattingCommands.h"
#include "IniFile.h"
#include "NoteRecords.h"
#include "Notebook.h"
#include "NotebookFile.h"
#include "NotebookXml.h"
#include "RichTextControl.h"
#include "ScriptedDialogs.h"
#include "TfrmMain.h"
#include "TmpfsMount.h"
#include "TreeCommands.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QString kAskToSave = QStringLiteral("Would you like to save first?");

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class FileSafety : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        m_previousHome = qgetenv("MQ_DATA_HOME");
        qputenv("MQ_DATA_HOME", home.path().toUtf8());
    }
    void TearDown() override
    {
        qputenv("MQ_DATA_HOME", m_previousHome);
        EXPECT_TRUE(dialogs.unexpected.isEmpty()) << dialogs.unexpected.join(u',').toStdString();
    }

    std::unique_ptr<TfrmMain> start(const QStringList &arguments = {})
    {
        auto window = std::make_unique<TfrmMain>(dialogs);
        window->FormCreate({arguments, 0});
        window->show();
        return window;
    }
    void addNote(TfrmMain &window, const QString &title)
    {
        dialogs.inputAnswers.enqueue(title);
        window.runCommand([&] { window.treeCommands().ToolButton5Click(); });
    }
    // The errors shown since the last call, each of which must give the reason in words.
    void expectErrors(int count, const char *words)
    {
        EXPECT_EQ(dialogs.errors.size(), count) << dialogs.errors.join(u'\n').toStdString();
        for (const QString &error : std::as_const(dialogs.errors))
            EXPECT_TRUE(error.contains(QLatin1String(words))) << error.toStdString();
        dialogs.errors.clear();
    }

    QTemporaryDir home;
    QByteArray m_previousHome;
    ScriptedDialogs dialogs;
};

TEST_F(FileSafety, AFailedSaveKeepsTheChangeMarkAndClosingStillAsks)
{
    TmpfsMount disk(1 << 20);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNotMounted().toStdString();
    auto window = start();
    const QString file = disk.filePath(QStringLiteral("book.mqdPrime"));
    addNote(*window, QStringLiteral("Home"));
    QTest::keyClicks(window->reEdit(), QStringLiteral("first words"));
    dialogs.fileAnswers.enqueue(file);
    window->runCommand([&] { window->notebook().MenuItem17Click(); });
    const QByteArray saved = readFile(file);
    ASSERT_TRUE(disk.fill());

    QTest::keyClicks(window->reEdit(), QStringLiteral(" and more"));
    // Save As onto the full disk, then Save: both fail and say why.
    dialogs.fileAnswers.enqueue(disk.filePath(QStringLiteral("copy.mqdPrime")));
    window->runCommand([&] { window->notebook().MenuItem17Click(); });
    window->runCommand([&] { window->notebook().btnSaveClick(); });
    expectErrors(2, "No space left on device");
    window->Timer1Timer();
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("Mindquill v2.0 - Prime - [book.mqdPrime] - *"));
    EXPECT_TRUE(window->notebook().FChanged);
    EXPECT_EQ(window->notebook().FFileName, file) << "the failed Save As took the name";
    EXPECT_EQ(readFile(file), saved);
    EXPECT_EQ(disk.entries(), QStringList {QStringLiteral("book.mqdPrime")});

    // Closing asks; Yes tries again, fails, and the window stays open with the work in it.
    dialogs.yesNoAnswers.enqueue(true);
    EXPECT_FALSE(window->close());
    expectErrors(1, "No space left on device");
    EXPECT_EQ(dialogs.questions, QStringList {kAskToSave});
    EXPECT_EQ(readFile(file), saved);

    // Once the disk has room, the same close saves everything.
    disk.unfill();
    dialogs.yesNoAnswers.enqueue(true);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(dialogs.questions, (QStringList {kAskToSave, kAskToSave}));
    const int noteId = Notebook::nodeId(window->tvNotesMaster()->topLevelItem(0));
    const QByteArray rtf = NoteRecords::readNote(NotebookFile::load(file), noteId).value_or("");
    EXPECT_TRUE(rtf.contains("first words and more")) << rtf.toStdString();
}

TEST_F(FileSafety, OpeningAPipeADeviceOrAFolderSaysSoAndChangesNothing)
{
    Fifo fifo(home.filePath(QStringLiteral("pipe.mqdPrime")));
    ASSERT_TRUE(fifo.isMade());
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("folder.mqdPrime")));
    const struct
    {
        const char *name;
        QString path;
        const char *words;
    } cases[] = {
        {"a FIFO", home.filePath(QStringLiteral("pipe.mqdPrime")), "not a regular file"},
        {"/dev/zero", QStringLiteral("/dev/zero"), "not a regular file"},
        {"a folder", home.filePath(QStringLiteral("folder.mqdPrime")), "is a folder"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto window = start({c.path}); // from the command line
        expectErrors(1, c.words);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Mindquill v2.0 - Prime"));

        addNote(*window, QStringLiteral("Kept"));
        dialogs.yesNoAnswers.enqueue(false); // File > Open asks to save the untitled changes
        dialogs.fileAnswers.enqueue(c.path);
        window->runCommand([&] { window->notebook().btnOpenClick(); });
        expectErrors(1, c.words);
        EXPECT_EQ(window->tvNotesMaster()->topLevelItemCount(), 1) << "the notebook on show went";
        window->notebook().FChanged = false;
        dialogs.questions.clear();
    }
    EXPECT_FALSE(fifo.hadToUnblock()) << "the FIFO was opened for a blocking read";
}

TEST_F(FileSafety, ASettingsFileThatIsNoFileNeitherStopsTheStartNorIsReplaced)
{
    QDir().mkpath(AppPaths::dataFolder());
    const QString settings = AppPaths::settingsFile();
    for (const char *kind : {"FIFO", "link to /dev/zero"}) {
        SCOPED_TRACE(kind);
        QFile::remove(settings);
        std::unique_ptr<Fifo> fifo;
        if (QByteArray(kind) == "FIFO") {
            fifo = std::make_unique<Fifo>(settings);
            ASSERT_TRUE(fifo->isMade());
        } else {
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), settings));
        }
        auto window = start();
        EXPECT_EQ(window->formatting().FZoom, 100) << "the defaults";
        EXPECT_TRUE(window->close());
        expectErrors(1, "not a regular file");
        const QFileInfo after(settings);
        EXPECT_FALSE(after.isFile() && !after.isSymLink()) << "replaced by a plain file";
        if (fifo)
            EXPECT_FALSE(fifo->hadToUnblock()) << "the FIFO was opened for a blocking read";
    }
    QFile::remove(settings);
}

TEST_F(FileSafety, ANulByteInTheSettingsCostsNoStyles)
{
    QDir().mkpath(AppPaths::dataFolder());
    const QByteArray damaged("Zoom=1\0"
                             "50",
                             10);
    const QByteArray text = "[Settings]\n" + damaged
        + "\n[Styles]\nCount=1\n1=Quote\n"
          "[Style_Quote]\nFontName=Georgia\nFontSize=14\n";
    {
        QFile file(AppPaths::settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    auto window = start();
    window->setGeometry(40, 50, 800, 600); // something to write at close
    ASSERT_TRUE(window->close());
    const QByteArray written = readFile(AppPaths::settingsFile());
    EXPECT_TRUE(written.contains(damaged)) << "the bad line is kept as it was";
    const IniFile reread(AppPaths::settingsFile());
    EXPECT_EQ(reread.readNumberedList(QStringLiteral("Styles")),
              QStringList {QStringLiteral("Quote")});
    EXPECT_EQ(reread.readString(QStringLiteral("Style_Quote"), QStringLiteral("FontName"), {}),
              QStringLiteral("Georgia"));
    EXPECT_EQ(reread.readInteger(QStringLiteral("Layout"), QStringLiteral("Width"), 0),
              window->geometry().width());
}

} // namespace
