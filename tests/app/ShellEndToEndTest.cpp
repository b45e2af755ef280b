// Start-up, the settings file, the close sequence and the periodic refresh, through the real
// main window with scripted dialogs and a settings folder of the test's own.
#include "AppPaths.h"
#include "Fifo.h"
#include "FormattingCommands.h"
#include "IniFile.h"
#include "Notebook.h"
#include "NotebookFile.h"
#include "NotebookXml.h"
#include "RichTextControl.h"
#include "ScriptedDialogs.h"
#include "TextFormatPage.h"
#include "TfrmMain.h"
#include "TreeCommands.h"
#include "TreeRecords.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class Shell : public ::testing::Test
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
    // The editor pages work on the note on show.
    void addNote(TfrmMain &window)
    {
        dialogs.inputAnswers.enqueue(QStringLiteral("Note"));
        window.action(QStringLiteral("ToolButton5"))->trigger();
    }
    void writeSettings(const QByteArray &text)
    {
        QDir().mkpath(AppPaths::dataFolder());
        QFile file(AppPaths::settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString notebookFile(const QString &name)
    {
        NotebookXml xml;
        TreeRecords::write(xml, 1, {{QStringLiteral("Only"), 0, 1, -1, 0}});
        const QString path = home.filePath(name);
        NotebookFile::save(path, xml);
        return path;
    }

    QTemporaryDir home;
    QByteArray m_previousHome;
    ScriptedDialogs dialogs;
};

TEST_F(Shell, FirstStartUsesTheDesignedBoundsAndWritesSettingsOnlyAtClose)
{
    auto window = start();
    EXPECT_FALSE(QFile::exists(AppPaths::settingsFile()));
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_EQ(window->geometry(),
              WindowPlacement::fit(328, 105, 1019, 675, screen, QSize(400, 300)))
        << "the designed bounds, as far as the screen allows";
    const QRect bounds = window->geometry();
    EXPECT_EQ(window->formatting().FZoom, 100);
    EXPECT_TRUE(window->formatting().FFormatEventsEnabled);
    EXPECT_TRUE(dialogs.questions.isEmpty());
    ASSERT_TRUE(window->close());
    IniFile written(AppPaths::settingsFile());
    EXPECT_EQ(written.readInteger(QStringLiteral("layout"), QStringLiteral("WIDTH"), 0),
              bounds.width());
    EXPECT_EQ(written.readInteger(QStringLiteral("Layout"), QStringLiteral("Left"), -1),
              bounds.left());
    EXPECT_EQ(written.readInteger(QStringLiteral("Layout"), QStringLiteral("State"), -1), 0);
    EXPECT_EQ(written.readInteger(QStringLiteral("Settings"), QStringLiteral("Zoom"), 0), 100);
    EXPECT_FALSE(written.valueExists(QStringLiteral("Files"), QStringLiteral("LastProj")));
}

TEST_F(Shell, ZoomAndBoundsSurviveARestart)
{
    writeSettings("[Settings]\nZoom=300\n");
    QRect bounds;
    {
        auto window = start();
        EXPECT_EQ(window->formatting().FZoom, 300);
        EXPECT_DOUBLE_EQ(window->reEdit()->zoomFactor(), 3.0);
        window->formatting().MenuItem1Click(25);
        window->setGeometry(10, 20, 700, 500);
        bounds = window->geometry();
        ASSERT_TRUE(window->close());
    }
    auto again = start();
    EXPECT_EQ(again->formatting().FZoom, 25);
    EXPECT_DOUBLE_EQ(again->reEdit()->zoomFactor(), 0.25);
    EXPECT_EQ(again->geometry(), bounds);
}

TEST_F(Shell, AbsurdSettingsGiveAUsableWindow)
{
    writeSettings("[Layout]\nTop=-99999\nLeft=0x7fffffff\nWidth=5\nHeight=999999\nState=7\n"
                  "[Settings]\nZoom=99999\nProp=word\n\x01\x02\xff garbage\n");
    auto window = start();
    const QRect screen = window->screen()->availableGeometry();
    const QRect bounds = window->geometry();
    EXPECT_TRUE(screen.contains(bounds))
        << "the window comes up on the screen: " << bounds.x() << "," << bounds.y() << " "
        << bounds.width() << "x" << bounds.height();
    EXPECT_GE(window->width(), 400);
    EXPECT_FALSE(window->isMaximized());
    EXPECT_DOUBLE_EQ(window->reEdit()->zoomFactor(), 5.0) << "the nearest zoom step";
}

TEST_F(Shell, CommandLineNotebookOpensWithoutTheQuestion)
{
    const QString last = notebookFile(QStringLiteral("last.mqdPrime"));
    const QString given = notebookFile(QStringLiteral("given.mqdPrime"));
    writeSettings("[Files]\nLastProj=" + last.toUtf8() + "\n");
    auto window = start({given});
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(window->notebook().FFileName, given);
}

TEST_F(Shell, LastProjectIsOfferedAndOpenedOnYes)
{
    const QString last = notebookFile(QStringLiteral("last.mqdPrime"));
    writeSettings("[Files]\nLastProj=" + last.toUtf8() + "\n");
    dialogs.yesNoAnswers.enqueue(true);
    auto window = start();
    EXPECT_EQ(dialogs.questions,
              QStringList {QStringLiteral("Would you load previously worked on project?")});
    EXPECT_EQ(window->notebook().FFileName, last);

    QFile::remove(last); // a last project that is gone is not offered
    dialogs.questions.clear();
    auto second = start();
    EXPECT_TRUE(dialogs.questions.isEmpty());
}

TEST_F(Shell, CommandLineNotebookThatFailsIsReportedAndStartUpCompletes)
{
    auto window = start({home.filePath(QStringLiteral("missing.mqdPrime"))});
    EXPECT_EQ(dialogs.errors,
              QStringList {QStringLiteral("The notebook %1 does not exist.")
                               .arg(home.filePath(QStringLiteral("missing.mqdPrime")))});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Mindquill v2.0 - Prime"));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(Shell, ClosingMaximisedKeepsTheNormalBoundsAndUntitledKeepsTheLastProject)
{
    writeSettings(
        "[Layout]\nTop=5\nLeft=6\nWidth=700\nHeight=500\n[Files]\nLastProj=/kept.mqdPrime\n");
    {
        auto window = start();
        window->showMaximized();
        QTest::qWait(50);
        ASSERT_TRUE(window->close());
    }
    IniFile written(AppPaths::settingsFile());
    EXPECT_EQ(written.readInteger(QStringLiteral("Layout"), QStringLiteral("State"), 0), 1);
    EXPECT_EQ(written.readInteger(QStringLiteral("Layout"), QStringLiteral("Width"), 0), 700);
    EXPECT_EQ(written.readInteger(QStringLiteral("Layout"), QStringLiteral("Top"), 0), 5);
    EXPECT_EQ(written.readString(QStringLiteral("Files"), QStringLiteral("LastProj"), QString()),
              QStringLiteral("/kept.mqdPrime"));
}

TEST_F(Shell, RefreshMarksTheTitleOnceAndFollowsThePage)
{
    auto window = start();
    addNote(*window);
    window->notebook().FChanged = false;
    QTest::keyClick(window->reEdit(), Qt::Key_Right);
    EXPECT_FALSE(window->notebook().FChanged) << "moving the caret changes nothing";
    QTest::keyClick(window->reEdit(), Qt::Key_X);
    EXPECT_TRUE(window->notebook().FChanged) << "a typed key marks the notebook changed";
    window->Timer1Timer();
    window->Timer1Timer();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Mindquill v2.0 - Prime - *"));
    EXPECT_EQ(window->statusText(0), QStringLiteral("1 : 2"));

    struct Case
    {
        int page;
        const char *caption;
        bool cut, import, styles;
    };
    for (const Case &c :
         {Case {0, "Text Editing", true, true, true}, Case {1, "Image Tools", false, true, false},
          Case {2, "Sheet Editing", false, true, false}, Case {3, "Tasks", false, false, false}}) {
        window->setPageIndex(c.page);
        window->Timer1Timer();
        EXPECT_EQ(window->findChild<QGroupBox *>(QStringLiteral("grpFormat"))->title(),
                  QString::fromLatin1(c.caption));
        EXPECT_EQ(window->findChild<QStackedWidget *>(QStringLiteral("nbFormat"))->currentIndex(),
                  c.page);
        EXPECT_EQ(window->findChild<QToolButton *>(QStringLiteral("btnCut"))->isEnabled(), c.cut)
            << c.page;
        EXPECT_EQ(window->findChild<QToolButton *>(QStringLiteral("btnImport1"))->isEnabled(),
                  c.import)
            << c.page;
        EXPECT_EQ(window->findChild<QGroupBox *>(QStringLiteral("grpStyles"))->isEnabled(),
                  c.styles)
            << c.page;
        const char *buttons[] = {"btnRich", "btnImage", "btnGrid", "btnTasks"};
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(
                window->findChild<QToolButton *>(QString::fromLatin1(buttons[b]))->isChecked(),
                b == c.page);
    }
    dialogs.yesNoCancelAnswers.enqueue(Dialogs::Answer::No); // the save prompt at close
}

TEST_F(Shell, BoldToggleOnAMixedSelectionThroughTheMenu)
{
    auto window = start();
    addNote(*window);
    RichTextControl &edit = *window->reEdit();
    edit.insertPlainText(QStringLiteral("abcdef"));
    edit.setSelStart(0);
    edit.setSelLength(2);
    window->action(QStringLiteral("mnuBold"))->trigger();
    edit.setSelStart(1);
    edit.setSelLength(4); // b is bold, cde are not: the first character decides
    window->action(QStringLiteral("mnuBold"))->trigger();
    for (int i = 0; i < 6; ++i) {
        edit.setSelStart(i);
        edit.setSelLength(1);
        EXPECT_EQ(edit.selStyle().testFlag(RichTextControl::Bold), i == 0) << i;
    }
    edit.setSelStart(2);
    edit.setSelLength(3);
    window->action(QStringLiteral("mnuItalic"))->trigger();
    window->action(QStringLiteral("mnuUnderline"))->trigger();
    EXPECT_EQ(edit.selStyle(), RichTextControl::Italic | RichTextControl::Underline);
    window->action(QStringLiteral("mnuLeft"))->trigger();
    window->action(QStringLiteral("mnuCentre"))->trigger();
    EXPECT_EQ(edit.paraAlignment(), RichTextControl::AlignCenter);
    window->action(QStringLiteral("mnuLeft"))->trigger();
    EXPECT_EQ(edit.paraAlignment(), RichTextControl::AlignLeft);
}

TEST_F(Shell, ClearEmptiesThePageOnShowAndMarksTheChange)
{
    auto window = start();
    addNote(*window);
    window->reEdit()->insertPlainText(QStringLiteral("text"));
    window->notebook().FChanged = false;
    window->setPageIndex(0);
    window->ToolButton12Click();
    EXPECT_EQ(window->reEdit()->plainText(), QString());
    EXPECT_TRUE(window->notebook().FChanged);
    // The text cleared comes back with Undo: Clear asks nothing, so it must be undoable.
    window->reEdit()->undo();
    EXPECT_EQ(window->reEdit()->plainText(), QStringLiteral("text"));
}

TEST_F(Shell, UnwritableSettingsAreReportedAndTheProgramStillCloses)
{
    QDir().mkpath(AppPaths::settingsFile()); // a folder where the settings file should be
    auto window = start();
    EXPECT_TRUE(window->close());
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains(QStringLiteral(".settings")));
}

TEST_F(Shell, OpeningAPipeADeviceOrAFolderSaysSoAndChangesNothing)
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
        dialogs.yesNoCancelAnswers.enqueue(Dialogs::Answer::No); // File > Open asks to save first
        dialogs.fileAnswers.enqueue(c.path);
        window->runCommand([&] { window->notebook().btnOpenClick(); });
        expectErrors(1, c.words);
        EXPECT_EQ(window->tvNotesMaster()->topLevelItemCount(), 1) << "the notebook on show went";
        window->notebook().FChanged = false;
        dialogs.questions.clear();
    }
    EXPECT_FALSE(fifo.hadToUnblock()) << "the FIFO was opened for a blocking read";
}

TEST_F(Shell, ASettingsFileThatIsNoFileNeitherStopsTheStartNorIsReplaced)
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

TEST_F(Shell, ANulByteInTheSettingsCostsNoStyles)
{
    static const char damagedLine[] = "Zoom=1\0"
                                      "50";
    const QByteArray damaged(damagedLine, sizeof damagedLine - 1);
    const QByteArray text = "[Settings]\n" + damaged
        + "\n[Styles]\nCount=1\n1=Quote\n"
          "[Style_Quote]\nFontName=Georgia\nFontSize=14\n";
    writeSettings(text);
    auto window = start();
    window->setGeometry(40, 50, 800, 600); // something to write at close
    ASSERT_TRUE(window->close());
    QFile file(AppPaths::settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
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
