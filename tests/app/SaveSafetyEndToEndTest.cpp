// Background saving, autosave, recovery copies, backups and changes made by other programs,
// driven through the real main window with scripted dialogs.
#include "NoteRecords.h"
#include "Notebook.h"
#include "NotebookBackups.h"
#include "NotebookFile.h"
#include "NotebookGuard.h"
#include "NotebookRecovery.h"
#include "NotebookXml.h"
#include "QtDialogs.h"
#include "RichTextControl.h"
#include "ScriptedDialogs.h"
#include "TfrmMain.h"
#include "TfrmOpenBackup.h"
#include "TreeCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The text of a note as a file holds it (the RTF, which carries typed words as they are).
QByteArray noteOnDisk(const QString &file, int id)
{
    const NotebookXml xml = NotebookFile::load(file);
    return NoteRecords::readNote(xml, id).value_or(QByteArray("<no note>"));
}

// Another program (a sync tool bringing another machine's save) rewrites one note of the file.
void changeElsewhere(const QString &file, int id, const QByteArray &text)
{
    NotebookXml xml = NotebookFile::load(file);
    NoteRecords::writeNote(xml, id, "{\\rtf1\\ansi " + text + "\\par}");
    NotebookFile::save(file, xml);
}

// With MQ_SCREENSHOT_DIR set, pictures of the windows the user sees go there.
void keepPicture(QWidget &widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("MQ_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    widget.show();
    QTest::qWait(100);
    widget.grab().save(QDir(folder).filePath(name));
}

class SafetyWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The data folder is shared by the tests of this program: each starts with no copies.
        for (const QString &folder : {guard().recoveryFolder(), guard().backupFolder()})
            QDir(folder).removeRecursively();
        window.show();
    }
    void TearDown() override
    {
        nb().waitForSave();
        EXPECT_TRUE(dialogs.unexpected.isEmpty()) << dialogs.unexpected.join(u',').toStdString();
    }

    Notebook &nb() { return window.notebook(); }
    NotebookGuard &guard() { return window.guard(); }
    QTreeWidget &tree() { return *window.tvNotesMaster(); }
    QString path(const QString &name) const { return dir.filePath(name); }
    void addNote(const QString &title)
    {
        dialogs.inputAnswers.enqueue(title);
        window.runCommand([&] { window.treeCommands().ToolButton5Click(); });
    }
    void type(const QString &text) { QTest::keyClicks(window.reEdit(), text); }
    void show(int index)
    {
        tree().setCurrentItem(tree().topLevelItem(index));
        window.runCommand([&] { nb().LoadSelectedNode(); });
    }
    // Two notes, "One" (id 1) with "first" and "Two" (id 2) with "second", saved as file.
    QString savedNotebook(const QString &name = QStringLiteral("house.mqdPrime"))
    {
        addNote(QStringLiteral("One"));
        type(QStringLiteral("first"));
        addNote(QStringLiteral("Two"));
        type(QStringLiteral("second"));
        const QString file = path(name);
        dialogs.fileAnswers.enqueue(file);
        window.runCommand([&] { nb().MenuItem17Click(); });
        nb().waitForSave();
        return file;
    }
    // An empty untitled notebook whose first note gets id 1 again.
    void startAfresh()
    {
        nb().FChanged = false;
        nb().NewDocument();
        nb().FNextNodeId = 0;
    }
    QString saveState()
    {
        return window.findChild<QLabel *>(QStringLiteral("lblSaveState"))->text();
    }

    ScriptedDialogs dialogs;
    TfrmMain window {dialogs};
    QTemporaryDir dir;
};

TEST_F(SafetyWindow, SaveRunsBehindTheWindowAndASecondSaveWaitsForTheFirst)
{
    const QString file = savedNotebook();
    type(QStringLiteral(" more"));
    window.runCommand([&] { nb().btnSaveClick(); });
    EXPECT_TRUE(nb().isSaving()) << "the command returns before the file is written";
    EXPECT_FALSE(nb().FChanged);
    type(QStringLiteral(" during"));
    EXPECT_TRUE(nb().FChanged) << "typing goes on while the save runs";
    window.runCommand([&] { nb().btnSaveClick(); }); // waits for the first, then starts
    nb().waitForSave();
    EXPECT_TRUE(noteOnDisk(file, 2).contains("second more during"));
    EXPECT_FALSE(nb().FChanged);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mindquill v2.0 - Prime - [house.mqdPrime]"));
    EXPECT_TRUE(saveState().startsWith(QStringLiteral("Saved house.mqdPrime at ")))
        << saveState().toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(SafetyWindow, FailedSaveKeepsTheChangeMarkAndTheRecoveryCopy)
{
    savedNotebook();
    guard().setRecoveryIntervalMs(0);
    type(QStringLiteral(" unsaved"));
    guard().writeRecoveryCopy();
    guard().waitForRecoveryCopy();
    ASSERT_TRUE(QFileInfo::exists(guard().recoveryFile()));
    // A folder that is a file: no save can create anything in it, whoever runs the test.
    QFile blocker(path(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    nb().FFileName = path(QStringLiteral("blocked/house.mqdPrime"));
    window.runCommand([&] { nb().btnSaveClick(); });
    nb().waitForSave();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains(QStringLiteral("house.mqdPrime")))
        << dialogs.errors.first().toStdString();
    EXPECT_TRUE(nb().FChanged);
    EXPECT_TRUE(QFileInfo::exists(guard().recoveryFile()));
    EXPECT_TRUE(saveState().contains(QStringLiteral("failed")));
    dialogs.errors.clear();
}

TEST_F(SafetyWindow, AutosaveSavesNamedNotebooksAndKeepsUntitledWorkInARecoveryCopy)
{
    guard().setAutoSaveSeconds(1);
    guard().setRecoveryIntervalMs(0);
    addNote(QStringLiteral("Draft"));
    type(QStringLiteral("untitled work"));
    guard().checkTimers();
    QTest::qWait(1100);
    guard().checkTimers();
    guard().waitForRecoveryCopy();
    EXPECT_FALSE(nb().isSaving()) << "an untitled notebook is never written to a guessed place";
    EXPECT_TRUE(nb().FChanged);
    const QString untitledCopy = guard().recoveryFile();
    ASSERT_TRUE(QFileInfo::exists(untitledCopy));
    EXPECT_TRUE(QFileInfo(untitledCopy).fileName().startsWith(QStringLiteral("Untitled-")));

    const QString file = path(QStringLiteral("auto.mqdPrime"));
    dialogs.fileAnswers.enqueue(file);
    window.runCommand([&] { nb().MenuItem17Click(); });
    nb().waitForSave();
    EXPECT_FALSE(QFileInfo::exists(untitledCopy)) << "a save removes the recovery copy";
    type(QStringLiteral(" then more"));
    window.Timer1Timer();
    EXPECT_TRUE(window.windowTitle().endsWith(u'*'));
    guard().checkTimers();
    QTest::qWait(1100);
    guard().checkTimers();
    nb().waitForSave();
    EXPECT_FALSE(nb().FChanged);
    EXPECT_FALSE(window.windowTitle().contains(u'*'));
    EXPECT_TRUE(noteOnDisk(file, 1).contains("untitled work then more"))
        << "the open note's editors are saved too";
}

TEST_F(SafetyWindow, RecoveryCopyIsOfferedAtTheNextStartAndAnsweredThreeWays)
{
    struct Case
    {
        int answer;
        const char *what;
        bool opened;
        const char *textOnShow;
        bool copyLeft;
    };
    const Case cases[] = {{0, "Restore", true, "second edited", false},
                          {1, "Open the saved file", true, "second", true},
                          {2, "Discard", false, "", false}};
    for (const Case &test : cases) {
        for (const QString &folder : {guard().recoveryFolder()})
            QDir(folder).removeRecursively();
        const QString file = savedNotebook(QStringLiteral("crash%1.mqdPrime").arg(test.answer));
        type(QStringLiteral(" edited"));
        guard().writeRecoveryCopy();
        guard().waitForRecoveryCopy();
        const QString copy = guard().recoveryFile();
        ASSERT_TRUE(QFileInfo::exists(copy)) << test.what;
        // The program dies here: this window lets go of the notebook and the copy stays.
        ASSERT_TRUE(QFile::copy(copy, copy + QStringLiteral(".kept")));
        startAfresh();
        ASSERT_TRUE(QFile::rename(copy + QStringLiteral(".kept"), copy));

        // The next program starts.
        ScriptedDialogs nextDialogs;
        TfrmMain next(nextDialogs);
        nextDialogs.choiceAnswers.enqueue(test.answer);
        bool opened = false;
        next.runCommand([&] { opened = next.guard().offerRecovery(); });
        ASSERT_EQ(nextDialogs.questions.size(), 1) << test.what;
        EXPECT_TRUE(nextDialogs.questions.first().startsWith(
            QStringLiteral("Mindquill closed without saving %1 at ")
                .arg(QFileInfo(file).fileName())));
        EXPECT_TRUE(nextDialogs.questions.first().endsWith(
            QStringLiteral(". Restore the unsaved changes?")));
        EXPECT_EQ(nextDialogs.choices.first(),
                  QStringList({QStringLiteral("Restore"), QStringLiteral("Open the saved file"),
                               QStringLiteral("Discard")}));
        if (test.answer == 0)
            keepPicture(*QtDialogs::choiceBox(nullptr, nextDialogs.questions.first(),
                                              nextDialogs.choices.first()),
                        QStringLiteral("recovery-question.png"));
        EXPECT_EQ(opened, test.opened) << test.what;
        if (test.opened) {
            EXPECT_EQ(next.notebook().FFileName, file) << test.what;
            EXPECT_EQ(next.notebook().FCurrentNodeId, 2) << test.what;
            EXPECT_EQ(next.reEdit()->plainText(), QString::fromLatin1(test.textOnShow))
                << test.what;
            EXPECT_EQ(next.notebook().FChanged, test.answer == 0) << test.what;
        }
        EXPECT_EQ(QFileInfo::exists(copy), test.copyLeft || test.answer == 0) << test.what;
        if (test.answer == 0) {
            dialogs.fileAnswers.clear();
            next.runCommand([&] { next.notebook().btnSaveClick(); });
            next.notebook().waitForSave();
            EXPECT_FALSE(QFileInfo::exists(copy)) << "saved: the copy is gone";
            EXPECT_TRUE(noteOnDisk(file, 2).contains("second edited"));
        }
        EXPECT_TRUE(nextDialogs.errors.isEmpty()) << nextDialogs.errors.join(u' ').toStdString();
    }
}

TEST_F(SafetyWindow, CloseAnsweredNoRemovesTheRecoveryCopy)
{
    savedNotebook();
    type(QStringLiteral(" edited"));
    guard().writeRecoveryCopy();
    guard().waitForRecoveryCopy();
    const QString copy = guard().recoveryFile();
    ASSERT_TRUE(QFileInfo::exists(copy));
    dialogs.yesNoCancelAnswers.enqueue(Dialogs::Answer::No);
    EXPECT_TRUE(window.FormClose());
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST_F(SafetyWindow, BackupsAreRotatedAndOpenAsAnUntitledCopy)
{
    nb().backupCount = 2;
    const QString file = savedNotebook(); // nothing to keep: the file is new
    for (const char *more : {" v2", " v3", " v4"}) {
        type(QString::fromLatin1(more));
        window.runCommand([&] { nb().btnSaveClick(); });
        nb().waitForSave();
    }
    const QList<NotebookBackups::Backup> backups = NotebookBackups::list(guard().backupFolder());
    ASSERT_EQ(backups.size(), 2);
    EXPECT_TRUE(noteOnDisk(backups[0].path, 2).contains("second v2 v3"));
    EXPECT_TRUE(noteOnDisk(backups[1].path, 2).contains("second v2"));
    EXPECT_FALSE(noteOnDisk(backups[1].path, 2).contains("v3"));

    QStringList listed;
    dialogs.dialogAnswers.enqueue([&](QDialog &dialog) {
        auto &open = static_cast<TfrmOpenBackup &>(dialog);
        for (int i = 0; i < open.list()->topLevelItemCount(); ++i)
            listed << open.list()->topLevelItem(i)->text(0);
        open.list()->setCurrentItem(open.list()->topLevelItem(1));
        keepPicture(open, QStringLiteral("open-backup.png"));
        return int(QDialog::Accepted);
    });
    window.runCommand([&] { guard().openBackup(); });
    EXPECT_EQ(dialogs.dialogsShown, QStringList {QStringLiteral("frmOpenBackup")});
    EXPECT_EQ(listed, QStringList({QStringLiteral("house"), QStringLiteral("house")}));
    EXPECT_TRUE(nb().FFileName.isEmpty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mindquill v2.0 - Prime - Untitled"));
    EXPECT_TRUE(nb().FChanged);
    EXPECT_EQ(window.reEdit()->plainText(), QStringLiteral("second v2"));
    EXPECT_TRUE(noteOnDisk(file, 2).contains("second v2 v3 v4")) << "the notebook is untouched";
}

TEST_F(SafetyWindow, AFileChangedElsewhereIsReadAgainQuietlyWhenNothingIsUnsaved)
{
    const QString file = savedNotebook();
    show(1);
    // A sync tool that only touches the time raises nothing.
    QFile touched(file);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                    QFileDevice::FileModificationTime));
    touched.close();
    guard().checkFileOnDisk();
    EXPECT_EQ(window.reEdit()->plainText(), QStringLiteral("second"));
    EXPECT_EQ(nb().fileStamp().modified, QFileInfo(file).lastModified());

    changeElsewhere(file, 2, "from the other machine");
    guard().checkFileOnDisk();
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(nb().FCurrentNodeId, 2) << "the note on show stays selected";
    EXPECT_EQ(window.reEdit()->plainText(), QStringLiteral("from the other machine"));
    EXPECT_FALSE(nb().FChanged);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u' ').toStdString();
}

TEST_F(SafetyWindow, AFileChangedElsewhereWithUnsavedChangesAsksFourWays)
{
    enum Answer { Merge, Reload, KeepBoth, Overwrite };
    for (const Answer answer : {Merge, Reload, KeepBoth, Overwrite}) {
        const QString file = savedNotebook(QStringLiteral("sync%1.mqdPrime").arg(answer));
        show(0);
        QTest::keyClick(window.reEdit(), Qt::Key_End, Qt::ControlModifier);
        type(QStringLiteral(" mine"));
        changeElsewhere(file, 2, "theirs");
        dialogs.choiceAnswers.enqueue(answer);
        dialogs.questions.clear();
        dialogs.messages.clear();
        // Saving is what finds the change here; the window's activation finds it as well.
        window.runCommand([&] { nb().btnSaveClick(); });
        nb().waitForSave();
        ASSERT_EQ(dialogs.questions.size(), 1) << answer;
        EXPECT_TRUE(dialogs.questions.first().startsWith(
            QFileInfo(file).fileName() + QStringLiteral(" was changed by another program.")));
        EXPECT_EQ(dialogs.choices.last().first(), QStringLiteral("Merge")) << "offered first";
        switch (answer) {
        case Merge:
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_TRUE(
                dialogs.messages.first().startsWith(QStringLiteral("Merged: 1 changed note")))
                << dialogs.messages.first().toStdString();
            EXPECT_TRUE(nb().FChanged);
            EXPECT_EQ(window.reEdit()->plainText(), QStringLiteral("first mine"));
            show(1);
            EXPECT_EQ(window.reEdit()->plainText(), QStringLiteral("theirs"));
            window.runCommand([&] { nb().btnSaveClick(); });
            nb().waitForSave();
            EXPECT_TRUE(noteOnDisk(file, 1).contains("first mine"));
            EXPECT_TRUE(noteOnDisk(file, 2).contains("theirs"));
            break;
        case Reload: {
            EXPECT_FALSE(nb().FChanged);
            EXPECT_EQ(window.reEdit()->plainText(), QStringLiteral("first"));
            const QString kept = NotebookBackups::folderFor(guard().backupFolder(), file);
            const QStringList files = QDir(kept).entryList({QStringLiteral("*unsaved*")});
            ASSERT_EQ(files.size(), 1);
            EXPECT_TRUE(noteOnDisk(QDir(kept).filePath(files.first()), 1).contains("first mine"));
            break;
        }
        case KeepBoth:
            EXPECT_TRUE(nb().FFileName.contains(QStringLiteral(" (conflict ")));
            EXPECT_TRUE(noteOnDisk(nb().FFileName, 1).contains("first mine"));
            EXPECT_TRUE(noteOnDisk(file, 2).contains("theirs")) << "theirs stays as it is";
            break;
        case Overwrite:
            EXPECT_TRUE(noteOnDisk(file, 1).contains("first mine"));
            EXPECT_TRUE(noteOnDisk(file, 2).contains("second"));
            break;
        }
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u' ').toStdString();
        startAfresh();
    }
}

} // namespace
