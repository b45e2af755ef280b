// Background saving, autosave, recovery copies, backups and changes made by other programs,
// driven through the real main window with scripted dialogs.
#include "Grid.h"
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
#include "SheetRecord.h"
#include "TfrmMain.h"
#include "TfrmOpenBackup.h"
#include "TreeCommands.h"
#include "TreeRecords.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <QApplication>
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
    // Types at the end of the note's text.
    void append(const QString &text)
    {
        QTest::keyClick(window.reEdit(), Qt::Key_End, Qt::ControlModifier);
        type(text);
    }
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

// The bytes of a file, as a sync tool copies them.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A sync tool that writes the new version into the notebook file itself (same inode), as cp does.
void writeInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Two windows share one notebook file, or a sync tool brings another machine's save into it: the
// other side's save is merged in, never thrown away as "nothing new", and every kind of record
// (the sheet too) comes through the merge.
TEST_F(SafetyWindow, AMergeKeepsTheOtherSidesSaveAndEveryRecord)
{
    enum Delivery { AnotherWindowSaves, SyncToolWritesInPlace };
    for (const Delivery delivery : {AnotherWindowSaves, SyncToolWritesInPlace}) {
        const QString file = savedNotebook(QStringLiteral("shared%1.mqdPrime").arg(delivery));
        // A sheet cell in note One, saved.
        show(0);
        window.grid().writeCell(1, 1, QStringLiteral("4711"));
        window.runCommand([&] { nb().btnSaveClick(); });
        nb().waitForSave();

        // This window changes note One, unsaved.
        QTest::keyClick(window.reEdit(), Qt::Key_End, Qt::ControlModifier);
        type(QStringLiteral(" mine"));

        // The other side: a second window of the program on the same file, or another machine
        // whose save reaches this file in place.
        ScriptedDialogs otherDialogs;
        TfrmMain other(otherDialogs);
        QTemporaryDir elsewhere;
        const QString source = delivery == AnotherWindowSaves
            ? file
            : elsewhere.filePath(QStringLiteral("shared.mqdPrime"));
        if (delivery == SyncToolWritesInPlace) {
            ASSERT_TRUE(QFile::copy(file, source));
        }
        other.runCommand([&] { other.notebook().OpenDocument(source); });
        other.tvNotesMaster()->setCurrentItem(other.tvNotesMaster()->topLevelItem(1));
        other.runCommand([&] { other.notebook().LoadSelectedNode(); });
        QTest::keyClick(other.reEdit(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(other.reEdit(), QStringLiteral(" theirs"));
        other.runCommand([&] { other.notebook().btnSaveClick(); });
        other.notebook().waitForSave();
        if (delivery == SyncToolWritesInPlace)
            writeInPlace(file, fileBytes(source));

        // This window's change meets the other side's save: Merge.
        dialogs.choiceAnswers.enqueue(0);
        dialogs.messages.clear();
        window.runCommand([&] { nb().btnSaveClick(); });
        nb().waitForSave();
        ASSERT_EQ(dialogs.messages.size(), 1) << delivery;
        EXPECT_TRUE(dialogs.messages.first().startsWith(QStringLiteral("Merged: 1 changed note")))
            << dialogs.messages.first().toStdString();
        window.runCommand([&] { nb().btnSaveClick(); });
        nb().waitForSave();
        EXPECT_TRUE(noteOnDisk(file, 1).contains("first mine")) << delivery;
        EXPECT_TRUE(noteOnDisk(file, 2).contains("second theirs")) << delivery;
        const std::optional<QByteArray> sheet = NoteRecords::readSheet(NotebookFile::load(file), 1);
        ASSERT_TRUE(sheet) << "the merge emptied the sheet";
        Workbook workbook;
        SheetRecord::decode(workbook, *sheet);
        EXPECT_EQ(workbook.worksheet(0)->displayText(0, 0), QStringLiteral("4711"));
        other.notebook().FChanged = false;
        startAfresh();
    }
}

// A file replaced by another version with the old size and time (rsync -t, cp -p, a clock tick)
// is noticed before a save writes over it.
TEST_F(SafetyWindow, ASaveNoticesAFileReplacedWithTheSameSizeAndTime)
{
    const QString file = savedNotebook();
    const QDateTime time = QFileInfo(file).lastModified();
    const qint64 size = QFileInfo(file).size();
    // Another version of the same size: note Two's text with one letter changed, the letter
    // chosen so that the packed file keeps its size.
    const QString replacement = path(QStringLiteral("replacement.mqdPrime"));
    QByteArray word;
    for (char letter = 'a'; letter <= 'z' && QFileInfo(replacement).size() != size; ++letter) {
        NotebookXml xml = NotebookFile::load(file);
        QByteArray rtf = *NoteRecords::readNote(xml, 2);
        word = QByteArray("sec") + letter + "nd";
        rtf.replace("second", word);
        NoteRecords::writeNote(xml, 2, rtf);
        NotebookFile::save(replacement, xml);
    }
    ASSERT_EQ(QFileInfo(replacement).size(), size) << "the test needs a version of the same size";
    {
        QFile out(replacement);
        ASSERT_TRUE(out.open(QIODevice::ReadWrite));
        ASSERT_TRUE(out.setFileTime(time, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(replacement, file));

    show(0);
    append(QStringLiteral(" edited"));
    dialogs.choiceAnswers.enqueue(0); // Merge
    window.runCommand([&] { nb().btnSaveClick(); });
    nb().waitForSave();
    ASSERT_EQ(dialogs.questions.size(), 1) << "the replaced file went unnoticed";
    window.runCommand([&] { nb().btnSaveClick(); });
    nb().waitForSave();
    EXPECT_TRUE(noteOnDisk(file, 2).contains(word));
    EXPECT_TRUE(noteOnDisk(file, 1).contains("edited"));
}

// After a crash the recovery copy is offered even when the notebook file became newer (a sync tool
// touched it, or brought another save): by content, never by file time, and never deleted unseen.
TEST_F(SafetyWindow, ACrashCopyIsOfferedWhenTheFileBecameNewer)
{
    enum Change { Touched, ChangedElsewhere };
    for (const Change change : {Touched, ChangedElsewhere}) {
        QDir(guard().recoveryFolder()).removeRecursively();
        const QString file = savedNotebook(QStringLiteral("newer%1.mqdPrime").arg(change));
        show(1);
        append(QStringLiteral(" unsaved"));
        guard().writeRecoveryCopy();
        guard().waitForRecoveryCopy();
        const QString copy = guard().recoveryFile();
        // The program dies: its copy and its merge base stay behind.
        const QString base = NotebookRecovery::baseFileFor(copy);
        ASSERT_TRUE(QFileInfo::exists(base));
        for (const QString &f : {copy, base})
            ASSERT_TRUE(QFile::copy(f, f + QStringLiteral(".kept")));
        startAfresh();
        for (const QString &f : {copy, base})
            ASSERT_TRUE(QFile::rename(f + QStringLiteral(".kept"), f));
        if (change == Touched) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::ReadWrite));
            ASSERT_TRUE(out.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                        QFileDevice::FileModificationTime));
        } else {
            changeElsewhere(file, 1, "first from elsewhere");
        }

        ScriptedDialogs nextDialogs;
        TfrmMain next(nextDialogs);
        nextDialogs.choiceAnswers.enqueue(0); // Restore
        bool opened = false;
        next.runCommand([&] { opened = next.guard().offerRecovery(); });
        ASSERT_EQ(nextDialogs.questions.size(), 1) << "the copy was not offered: " << change;
        EXPECT_EQ(nextDialogs.questions.first().contains(QStringLiteral("changed since")),
                  change == ChangedElsewhere);
        EXPECT_TRUE(opened);
        next.runCommand([&] { next.notebook().btnSaveClick(); });
        next.notebook().waitForSave();
        EXPECT_TRUE(noteOnDisk(file, 2).contains("second unsaved")) << change;
        if (change == ChangedElsewhere) {
            EXPECT_TRUE(noteOnDisk(file, 1).contains("first from elsewhere"));
        }
        EXPECT_FALSE(QFileInfo::exists(copy));
        EXPECT_TRUE(nextDialogs.errors.isEmpty()) << nextDialogs.errors.join(u' ').toStdString();
    }
}

// Two windows of one notebook killed: each left a copy of its own, and both come back.
TEST_F(SafetyWindow, TwoKilledWindowsOfOneNotebookBothComeBack)
{
    const QString file = savedNotebook();
    ScriptedDialogs otherDialogs;
    auto other = std::make_unique<TfrmMain>(otherDialogs);
    other->runCommand([&] { other->notebook().OpenDocument(file); });
    show(0);
    append(QStringLiteral(" from one"));
    other->tvNotesMaster()->setCurrentItem(other->tvNotesMaster()->topLevelItem(1));
    other->runCommand([&] { other->notebook().LoadSelectedNode(); });
    QTest::keyClick(other->reEdit(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(other->reEdit(), QStringLiteral(" from two"));
    QStringList copies;
    for (NotebookGuard *g : {&guard(), &other->guard()}) {
        g->writeRecoveryCopy();
        g->waitForRecoveryCopy();
        copies << g->recoveryFile();
    }
    ASSERT_NE(copies[0], copies[1]);
    // Both die: the copies and their merge bases stay behind.
    for (const QString &copy : QStringList(copies))
        copies << NotebookRecovery::baseFileFor(copy);
    for (const QString &f : copies)
        ASSERT_TRUE(QFile::copy(f, f + QStringLiteral(".kept")));
    startAfresh();
    other->notebook().FChanged = false;
    other.reset();
    for (const QString &f : copies) {
        QFile::remove(f); // the window that was killed last left its copy where it was
        ASSERT_TRUE(QFile::rename(f + QStringLiteral(".kept"), f));
    }

    ScriptedDialogs nextDialogs;
    TfrmMain next(nextDialogs);
    nextDialogs.choiceAnswers.enqueue(0); // Restore
    next.runCommand([&] { next.guard().offerRecovery(); });
    next.runCommand([&] { next.notebook().btnSaveClick(); });
    next.notebook().waitForSave();
    EXPECT_TRUE(noteOnDisk(file, 1).contains("first from one"));
    EXPECT_TRUE(noteOnDisk(file, 2).contains("second from two"));
    EXPECT_TRUE(nextDialogs.errors.isEmpty()) << nextDialogs.errors.join(u' ').toStdString();
}

// Reload promises that the unsaved changes are kept in a backup: no count of later saves prunes it.
TEST_F(SafetyWindow, ReloadsBackupOfUnsavedChangesOutlivesLaterSaves)
{
    nb().backupCount = 1;
    const QString file = savedNotebook();
    show(0);
    append(QStringLiteral(" mine"));
    changeElsewhere(file, 2, "theirs");
    dialogs.choiceAnswers.enqueue(1); // Reload
    window.runCommand([&] { nb().btnSaveClick(); });
    nb().waitForSave();
    for (const char *more : {" a", " b", " c"}) {
        show(1);
        append(QString::fromLatin1(more));
        window.runCommand([&] { nb().btnSaveClick(); });
        nb().waitForSave();
    }
    int unsaved = 0;
    for (const NotebookBackups::Backup &backup : NotebookBackups::list(guard().backupFolder())) {
        if (backup.kept && noteOnDisk(backup.path, 1).contains("first mine"))
            ++unsaved;
    }
    EXPECT_EQ(unsaved, 1);
}

// A sheet cell typed without Enter is part of what Save and the save question keep.
TEST_F(SafetyWindow, ACellBeingTypedIsKeptBySaveAndByClosing)
{
    enum How { Save, CloseAnsweredYes };
    for (const How how : {Save, CloseAnsweredYes}) {
        const QString file = savedNotebook(QStringLiteral("cell%1.mqdPrime").arg(how));
        show(0);
        window.setPageIndex(2);
        window.grid().setFocus();
        window.grid().moveCursorTo(1, 1);
        QTest::keyClick(&window.grid(), Qt::Key_4);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != &window.grid() && window.grid().isAncestorOf(editor))
            << "a cell editor is open";
        if (how == Save) {
            window.runCommand([&] { nb().btnSaveClick(); });
            nb().waitForSave();
        } else {
            dialogs.yesNoCancelAnswers.enqueue(Dialogs::Answer::Yes);
            EXPECT_TRUE(window.FormClose());
            ASSERT_EQ(dialogs.questions.size(), 1) << "the typed cell was not asked about";
            dialogs.questions.clear();
        }
        const std::optional<QByteArray> sheet = NoteRecords::readSheet(NotebookFile::load(file), 1);
        ASSERT_TRUE(sheet) << how;
        Workbook workbook;
        SheetRecord::decode(workbook, *sheet);
        EXPECT_EQ(workbook.worksheet(0)->displayText(0, 0), QStringLiteral("42")) << how;
        window.setPageIndex(0);
        startAfresh();
    }
}

// A conflict copy a sync tool left beside the notebook is offered for merging in, and then moved
// to the backups, never deleted.
TEST_F(SafetyWindow, ASyncToolsConflictCopyIsMergedInAndMovedAside)
{
    const QString file = savedNotebook(QStringLiteral("synced.mqdPrime"));
    const QString conflict
        = path(QStringLiteral("synced.sync-conflict-20261214-105300-ABCDEF7.mqdPrime"));
    ASSERT_TRUE(QFile::copy(file, conflict));
    changeElsewhere(conflict, 2, "second from the other machine");
    show(0);
    append(QStringLiteral(" here"));
    dialogs.choiceAnswers.enqueue(0); // Merge
    guard().checkFileOnDisk(); // as the window's activation does
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions.first().startsWith(
        QStringLiteral("A sync tool left another version of synced.mqdPrime beside it")));
    EXPECT_FALSE(QFileInfo::exists(conflict)) << "moved aside";
    window.runCommand([&] { nb().btnSaveClick(); });
    nb().waitForSave();
    EXPECT_TRUE(noteOnDisk(file, 1).contains("first here"));
    // The copy may be older than what the window holds: its note Two, which differs, comes in
    // beside the window's, never in its place.
    EXPECT_TRUE(noteOnDisk(file, 2).contains("second"));
    const NotebookXml saved = NotebookFile::load(file);
    int copies = 0;
    for (const RebuiltNode &node : TreeRecords::read(saved, 0).nodes)
        copies += NoteRecords::readNote(saved, node.nodeId)
                      .value_or(QByteArray())
                      .contains("second from the other machine");
    EXPECT_EQ(copies, 1);
    int kept = 0;
    for (const NotebookBackups::Backup &backup : NotebookBackups::list(guard().backupFolder()))
        kept += backup.kept && noteOnDisk(backup.path, 2).contains("from the other machine");
    EXPECT_EQ(kept, 1);
    guard().checkFileOnDisk();
    EXPECT_EQ(dialogs.questions.size(), 1) << "asked once";
}

// A folder that is a file: nothing can be made in it, whoever runs the test.
void blockFolder(const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(QFileInfo(folder).path());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
}

// An autosave that failed is tried again, later each time, and said once in a message and then in
// the status bar; once the folder can be written again, it saves.
TEST_F(SafetyWindow, AFailedAutosaveIsTriedAgainAndToldOnce)
{
    const QString file = savedNotebook();
    guard().setAutoSaveSeconds(1);
    guard().setAutoSaveRetryMs(10);
    guard().setRecoveryIntervalMs(1000000);
    const QString blocked = path(QStringLiteral("blocked"));
    blockFolder(blocked);
    nb().FFileName = QDir(blocked).filePath(QStringLiteral("house.mqdPrime"));
    append(QStringLiteral(" later"));
    const auto tryAutosave = [&] {
        guard().checkTimers();
        QTest::qWait(1100);
        guard().checkTimers();
        nb().waitForSave();
    };
    tryAutosave();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains(QStringLiteral("Autosave tries again in")))
        << dialogs.errors.first().toStdString();
    tryAutosave();
    EXPECT_EQ(dialogs.errors.size(), 1) << "told once";
    EXPECT_TRUE(saveState().startsWith(QStringLiteral("Autosave failed: ")))
        << saveState().toStdString();
    EXPECT_TRUE(nb().FChanged);
    QFile::remove(blocked);
    QDir().mkpath(blocked);
    tryAutosave();
    EXPECT_FALSE(nb().FChanged) << "the autosave went through once it could";
    EXPECT_TRUE(noteOnDisk(nb().FFileName, 2).contains("second later"));
    EXPECT_FALSE(noteOnDisk(file, 2).contains("later")) << "the old file was left alone";
    dialogs.errors.clear();
}

// A data folder where no backup can be kept: Save asks once, and works without the backup.
TEST_F(SafetyWindow, SaveWorksWithoutABackupAfterAskingOnce)
{
    nb().backupCount = 2;
    const QString file = savedNotebook();
    blockFolder(NotebookBackups::folderFor(guard().backupFolder(), file));
    const auto save = [&](const QString &more) {
        append(more);
        window.runCommand([&] { nb().btnSaveClick(); });
        nb().waitForSave();
    };
    dialogs.yesNoAnswers.enqueue(false);
    save(QStringLiteral(" one"));
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions.first().startsWith(
        QStringLiteral("No backup of house.mqdPrime can be kept: the folder ")))
        << dialogs.questions.first().toStdString();
    EXPECT_TRUE(nb().FChanged) << "No: nothing saved";
    EXPECT_FALSE(noteOnDisk(file, 2).contains("one"));
    dialogs.yesNoAnswers.enqueue(true);
    save(QStringLiteral(" two"));
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_FALSE(nb().FChanged);
    EXPECT_TRUE(noteOnDisk(file, 2).contains("one two"));
    save(QStringLiteral(" three"));
    EXPECT_EQ(dialogs.questions.size(), 2) << "asked once";
    EXPECT_TRUE(noteOnDisk(file, 2).contains("one two three"));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u' ').toStdString();
}

// A recovery copy that cannot be written is told once, not silently given up.
TEST_F(SafetyWindow, ARecoveryCopyThatCannotBeWrittenIsToldOnce)
{
    savedNotebook();
    blockFolder(guard().recoveryFolder());
    for (const char *more : {" a", " b"}) {
        append(QString::fromLatin1(more));
        guard().writeRecoveryCopy();
        guard().waitForRecoveryCopy();
    }
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().startsWith(
        QStringLiteral("The recovery copy could not be written")));
    QFile::remove(guard().recoveryFolder());
    dialogs.errors.clear();
}

} // namespace
