// Every change of a note reaches the file, and nothing counts as a change that is none: driven
// through the real main window with scripted dialogs, saved, reopened and read back with mqnote.
#include "Grid.h"
#include "ImageView.h"
#include "NoteRecords.h"
#include "Notebook.h"
#include "NotebookContainer.h"
#include "RichTextControl.h"
#include "ScriptedDialogs.h"
#include "SheetDump.h"
#include "SheetFormatCommands.h"
#include "TaskCommands.h"
#include "TaskListView.h"
#include "TaskNotesEdit.h"
#include "TaskPage.h"
#include "TfrmMain.h"
#include "ToolStates.h"
#include "TreeCommands.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

struct MqnoteRun
{
    int exitCode = -1;
    QString out;
};

MqnoteRun mqnote(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(MQNOTE_PATH), arguments);
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pictures of the window for a person to look at, when MQ_CHANGES_SCREENSHOTS names a folder.
void keepPicture(QWidget &window, const char *name)
{
    const QString folder = qEnvironmentVariable("MQ_CHANGES_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(100);
    window.grab().save(folder + u'/' + QLatin1String(name));
}

class ChangesWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        window.resize(1180, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        EXPECT_TRUE(dialogs.unexpected.isEmpty()) << dialogs.unexpected.join(u',').toStdString();
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    }

    Notebook &nb() { return window.notebook(); }
    QTreeWidget &tree() { return *window.tvNotesMaster(); }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTreeWidgetItem *node(const char *title)
    {
        const QList<QTreeWidgetItem *> found
            = tree().findItems(QString::fromLatin1(title), Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void addNote(const QString &title, bool asChild = false)
    {
        dialogs.inputAnswers.enqueue(title);
        window.action(asChild ? QStringLiteral("ToolButton3") : QStringLiteral("ToolButton5"))
            ->trigger();
    }
    // Notes at the top level, each with its text.
    void addNotes(const QStringList &titles)
    {
        for (const QString &title : titles) {
            addNote(title);
            type(title.toLower() + QStringLiteral(" text"));
        }
    }
    void type(const QString &text)
    {
        window.reEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(window.reEdit(), text);
    }
    QString text() { return window.reEdit()->plainText(); }
    // A mouse click on a node, as the user gives it.
    void click(QTreeWidgetItem *item)
    {
        tree().scrollToItem(item);
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {},
                          tree().visualItemRect(item).center());
    }
    QString saveAs(const char *name)
    {
        const QString file = path(name);
        dialogs.fileAnswers.enqueue(file);
        window.action(QStringLiteral("MenuItem17"))->trigger();
        nb().waitForSave(); // the save runs in the background
        return file;
    }
    void save()
    {
        window.action(QStringLiteral("MenuItem13"))->trigger();
        nb().waitForSave(); // the save runs in the background
    }
    int idOf(const char *title) { return Notebook::nodeId(node(title)); }
    QString cat(const QString &file, int id)
    {
        return mqnote({QStringLiteral("cat"), file, QString::number(id)}).out.trimmed();
    }
    bool editorsUsable()
    {
        return window.findChild<QStackedWidget *>(QStringLiteral("nbEditors"))->isEnabled();
    }
    bool hintShown()
    {
        return window.findChild<QWidget *>(QStringLiteral("frmNoNoteHint"))->isVisible();
    }

    ScriptedDialogs dialogs;
    TfrmMain window {dialogs};
    QTemporaryDir dir;
};

// ---------------------------------------------------------------------------------------------
// The note on show and the highlighted note

TEST_F(ChangesWindow, AfterDeleteTheNeighbourIsShownAndWithoutNotesNothingCanBeTyped)
{
    addNotes({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
    addNote(QStringLiteral("Kid"), true); // the only child of Gamma
    type(QStringLiteral("kid text"));
    click(node("Beta"));
    ASSERT_EQ(text(), QStringLiteral("beta text"));

    // Next sibling, else previous sibling, else parent.
    struct Step
    {
        const char *deleted;
        const char *shown;
    };
    for (const Step step :
         {Step {"Beta", "Gamma"}, Step {"Kid", "Gamma"}, Step {"Gamma", "Alpha"}}) {
        click(node(step.deleted));
        window.action(QStringLiteral("ToolButton7"))->trigger();
        ASSERT_EQ(node(step.deleted), nullptr) << step.deleted;
        EXPECT_EQ(tree().currentItem(), node(step.shown)) << step.deleted;
        EXPECT_EQ(tree().selectedItems(), QList<QTreeWidgetItem *> {node(step.shown)});
        EXPECT_EQ(nb().FCurrentNodeId, idOf(step.shown)) << step.deleted;
        EXPECT_EQ(text(), QString::fromLatin1(step.shown).toLower() + QStringLiteral(" text"));
    }
    type(QStringLiteral(" more"));
    const QString file = saveAs("kept.mqdPrime");
    EXPECT_EQ(cat(file, idOf("Alpha")), QStringLiteral("alpha text more"));

    // The last note goes: no note is on show, the pages are read-only and show the hint.
    window.action(QStringLiteral("ToolButton7"))->trigger();
    EXPECT_EQ(nb().FCurrentNodeId, -1);
    EXPECT_TRUE(text().isEmpty());
    EXPECT_FALSE(editorsUsable());
    EXPECT_TRUE(hintShown());
    type(QStringLiteral("lost?"));
    window.action(QStringLiteral("mnuPaste"))->trigger();
    EXPECT_TRUE(text().isEmpty()) << "nothing can be typed while no note is on show";
    EXPECT_FALSE(window.action(QStringLiteral("mnuBold"))->isEnabled());
    window.Timer1Timer();
    keepPicture(window, "no-note-hint.png");

    // The hint's button adds a note, and the pages come back.
    dialogs.inputAnswers.enqueue(QStringLiteral("Fresh"));
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("btnNoNoteAdd")), Qt::LeftButton);
    EXPECT_NE(node("Fresh"), nullptr);
    EXPECT_TRUE(editorsUsable());
    EXPECT_FALSE(hintShown());

    // Opening an empty notebook clears the text of the one before.
    type(QStringLiteral("fresh text"));
    const QString empty = path("empty.mqdPrime");
    {
        QFile out(empty);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(NotebookContainer::compress(
            "<JotpadDocument><Tree><Settings IDX=\"0\" Count=\"0\"/></Tree></JotpadDocument>"));
    }
    dialogs.yesNoCancelAnswers.enqueue(Dialogs::Answer::No);
    window.openFromCommandLine(empty);
    dialogs.questions.clear();
    EXPECT_TRUE(text().isEmpty());
    EXPECT_EQ(nb().FCurrentNodeId, -1);
    EXPECT_TRUE(hintShown());
}

TEST_F(ChangesWindow, KeyboardTypeAheadAndDragEachShowTheNoteOnce)
{
    addNotes({QStringLiteral("Apple"), QStringLiteral("Banana"), QStringLiteral("Cherry")});
    click(node("Apple"));
    tree().setFocus();
    QSignalSpy shown(&nb(), &Notebook::noteOnShowChanged);

    struct Move
    {
        const char *how;
        std::function<void()> act;
        const char *arrivesAt;
    };
    const Move moves[] = {
        {"Down", [&] { QTest::keyClick(&tree(), Qt::Key_Down); }, "Banana"},
        {"End", [&] { QTest::keyClick(&tree(), Qt::Key_End); }, "Cherry"},
        {"Home", [&] { QTest::keyClick(&tree(), Qt::Key_Home); }, "Apple"},
        {"type-ahead", [&] { QTest::keyClicks(&tree(), QStringLiteral("b")); }, "Banana"},
        // The press picks the note; dragging it on moves the note, not the highlight.
        {"press-drag-release",
         [&] {
             QWidget *viewport = tree().viewport();
             const QPoint from = tree().visualItemRect(node("Cherry")).center();
             QTest::mousePress(viewport, Qt::LeftButton, {}, from);
             QTest::mouseMove(viewport, from + QPoint(0, 3));
             QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(0, 3));
         },
         "Cherry"},
    };
    // What each note holds; every move is followed by typing, which must land in the note
    // arrived at.
    QMap<QString, QString> texts;
    for (const char *title : {"Apple", "Banana", "Cherry"})
        texts[QString::fromLatin1(title)] = QString::fromLatin1(title).toLower() + " text";
    for (const Move &move : moves) {
        shown.clear();
        move.act();
        const QString arrivedAt = QString::fromLatin1(move.arrivesAt);
        EXPECT_EQ(shown.size(), 1) << move.how;
        EXPECT_EQ(nb().FCurrentNodeId, idOf(move.arrivesAt)) << move.how;
        EXPECT_EQ(tree().selectedItems(), QList<QTreeWidgetItem *> {node(move.arrivesAt)});
        EXPECT_EQ(text(), texts[arrivedAt]) << move.how;
        type(QStringLiteral("!"));
        texts[arrivedAt] += u'!';
        tree().setFocus();
    }
    const QString file = saveAs("keys.mqdPrime");
    EXPECT_EQ(cat(file, idOf("Apple")), QStringLiteral("apple text!"));
    EXPECT_EQ(cat(file, idOf("Banana")), QStringLiteral("banana text!!"));
    EXPECT_EQ(cat(file, idOf("Cherry")), QStringLiteral("cherry text!!"));
}

// ---------------------------------------------------------------------------------------------
// Tasks, the stopwatch and icons

class TaskChanges : public ChangesWindow
{
protected:
    void SetUp() override
    {
        ChangesWindow::SetUp();
        addNote(QStringLiteral("Errands"));
        window.setPageIndex(3);
        window.Timer1Timer();
        for (const char *name : {"milk", "bread", "eggs"}) {
            dialogs.inputAnswers.enqueue(QString::fromLatin1(name));
            press("btnTaskAdd");
        }
        file = saveAs("tasks.mqdPrime");
    }
    TaskPage &page() { return window.taskPage(); }
    QToolButton *button(const char *name)
    {
        return window.findChild<QToolButton *>(QString::fromLatin1(name));
    }
    void press(const char *name)
    {
        window.Timer1Timer();
        QTest::mouseClick(button(name), Qt::LeftButton);
    }
    void clickRow(int index)
    {
        TaskListView *list = page().lvTasks;
        list->doItemsLayout();
        const QRect rect = list->visualItemRect(list->topLevelItem(index));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(60, rect.center().y()));
    }
    QStringList tasksInFile()
    {
        return mqnote({QStringLiteral("tasks"), file, QString::number(nb().FCurrentNodeId)})
            .out.split(u'\n', Qt::SkipEmptyParts);
    }

    QString file;
};

TEST_F(TaskChanges, EveryTaskChangeMarksTheNotebookAndReachesTheFile)
{
    struct Change
    {
        const char *what;
        std::function<void()> act;
    };
    const Change changes[] = {
        {"Add",
         [&] {
             dialogs.inputAnswers.enqueue(QStringLiteral("jam"));
             press("btnTaskAdd");
         }},
        {"Edit",
         [&] {
             clickRow(0);
             dialogs.inputAnswers.enqueue(QStringLiteral("oat milk"));
             press("btnTaskEdit");
         }},
        {"check box", [&] { page().lvTasks->topLevelItem(1)->setCheckState(0, Qt::Checked); }},
        {"panel notes",
         [&] {
             clickRow(1);
             page().memTaskNotes->setFocus();
             page().memTaskNotes->selectAll();
             QTest::keyClicks(page().memTaskNotes, QStringLiteral("wholemeal"));
         }},
        {"panel due date",
         [&] {
             clickRow(1);
             page().deTaskDueDate->setDate(QDate(2031, 12, 24));
         }},
        {"stopwatch",
         [&] {
             clickRow(2);
             press("btnStartTask");
             window.taskCommands().tmrTaskTimer();
             window.taskCommands().tmrTaskTimer();
             press("btnStopTask");
         }},
        {"Delete",
         [&] {
             clickRow(3);
             dialogs.yesNoAnswers.enqueue(true);
             press("btnTaskDelete");
         }},
    };
    for (const Change &change : changes) {
        save();
        ASSERT_FALSE(nb().FChanged) << change.what;
        change.act();
        EXPECT_TRUE(nb().FChanged) << change.what;
    }
    // Saved straight after the panel edits, without another click in the list.
    save();
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(
        tasksInFile(),
        QStringList(
            {QStringLiteral("0\toat milk\t%1\t%1\tLow\tEnter Your Notes Here....\t0").arg(today),
             QStringLiteral("1\tbread\t%1\t24/12/2031\tLow\twholemeal\t0").arg(today),
             QStringLiteral("0\teggs\t%1\t%1\tLow\tEnter Your Notes Here....\t2").arg(today)}));

    // Clear asks how many go; the close question then comes up, and Cancel keeps the window.
    dialogs.yesNoAnswers.enqueue(true);
    press("ToolButton12");
    EXPECT_EQ(dialogs.questions.last(), QStringLiteral("Remove all 3 tasks of this note?"));
    EXPECT_EQ(page().lvTasks->taskCount(), 0);
    dialogs.yesNoCancelAnswers.enqueue(Dialogs::Answer::Cancel);
    EXPECT_FALSE(window.close());
    EXPECT_EQ(dialogs.questions.last(), QStringLiteral("Would you like to save first?"));
    dialogs.yesNoCancelAnswers.enqueue(Dialogs::Answer::Yes);
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(tasksInFile().isEmpty());
}

TEST_F(TaskChanges, DeleteAndClearAskFirstAndLeaveNothingSelected)
{
    clickRow(1);
    ASSERT_EQ(page().txtTaskName->text(), QStringLiteral("bread"));
    dialogs.yesNoAnswers.enqueue(false);
    press("btnTaskDelete");
    EXPECT_EQ(dialogs.questions, QStringList {QStringLiteral("Delete the task \"bread\"?")});
    EXPECT_EQ(page().lvTasks->taskCount(), 3) << "No keeps the task";

    dialogs.yesNoAnswers.enqueue(true);
    press("btnTaskDelete");
    EXPECT_EQ(page().lvTasks->taskCount(), 2);
    EXPECT_EQ(page().lvTasks->selectedTask(), nullptr);
    EXPECT_EQ(window.taskCommands().FShownTask(), nullptr);
    EXPECT_TRUE(page().txtTaskName->text().isEmpty()) << "the panel shows no task any more";
    window.Timer1Timer();
    EXPECT_FALSE(button("btnTaskDelete")->isEnabled()) << "a second click deletes nothing";
    QTest::mouseClick(button("btnTaskDelete"), Qt::LeftButton);
    EXPECT_EQ(page().lvTasks->taskCount(), 2);

    dialogs.yesNoAnswers.enqueue(false);
    press("ToolButton12");
    EXPECT_EQ(dialogs.questions.last(), QStringLiteral("Remove all 2 tasks of this note?"));
    EXPECT_EQ(page().lvTasks->taskCount(), 2) << "No keeps them";
    save();
    EXPECT_EQ(tasksInFile().size(), 2);
}

TEST_F(TaskChanges, WhileTheStopwatchRunsNothingChangesTheNoteOnShow)
{
    dialogs.inputAnswers.enqueue(QStringLiteral("Other"));
    window.action(QStringLiteral("ToolButton5"))->trigger();
    click(node("Errands"));
    window.setPageIndex(3);
    clickRow(0);
    press("btnStartTask");
    window.Timer1Timer();

    // Every entry of the one list is there and disabled (a menu: its entry too).
    const auto isEnabled = [&](const QString &name) {
        if (auto *menu = window.findChild<QMenu *>(name))
            return menu->isEnabled() || menu->menuAction()->isEnabled();
        if (auto *widget = window.findChild<QWidget *>(name))
            return widget->isEnabled();
        QAction *action = window.action(name);
        EXPECT_TRUE(action) << "no command " << name.toStdString();
        return action && action->isEnabled();
    };
    for (const QString &name : ToolStates::lockedWhileTiming())
        EXPECT_FALSE(isEnabled(name)) << name.toStdString();
    // Every command of the File menu is either in the list or one that leaves the note on show
    // and the notebook as they are: a new command has to be put on one side or the other.
    const QStringList leaveAlone {
        QStringLiteral("MenuItem13"),        QStringLiteral("MenuItem17"),
        QStringLiteral("mnuExport"),         QStringLiteral("mnuExportRtf"),
        QStringLiteral("mnuExportNotebook"), QStringLiteral("mnuExportNotePdf"),
        QStringLiteral("mnuPrint"),          QStringLiteral("MenuItem22")};
    QMenu *fileMenu = window.menuBar()->actions().first()->menu();
    for (QAction *entry : fileMenu->actions()) {
        if (entry->isSeparator())
            continue;
        const QString name = entry->menu() ? entry->menu()->objectName() : entry->objectName();
        EXPECT_TRUE(ToolStates::lockedWhileTiming().contains(name) || leaveAlone.contains(name))
            << "File > " << entry->text().toStdString() << " (" << name.toStdString() << ")";
    }
    const char *locked[]
        = {"ToolButton3", "ToolButton5", "ToolButton7",  "ToolButton8",   "ToolButton16",
           "MenuItem11",  "MenuItem12",  "mnuImportRtf", "mnuOpenBackup", "mnuSaveToTemplate"};
    // The keys of the locked commands do nothing: no prompt comes up, the note stays.
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(dialogs.prompts.size(), 5) << dialogs.prompts.join(u',').toStdString();
    EXPECT_EQ(nb().FCurrentNodeId, idOf("Errands"));
    EXPECT_EQ(window.pageIndex(), 3);

    save();
    window.taskCommands().tmrTaskTimer();
    EXPECT_TRUE(nb().FChanged) << "every second counted is a change";
    EXPECT_EQ(page().lvTasks->topLevelItem(0)->text(5), QStringLiteral("1"));
    press("btnStopTask");
    window.Timer1Timer();
    for (const char *name : locked)
        EXPECT_TRUE(window.action(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_TRUE(tree().isEnabled());
}

TEST_F(ChangesWindow, AnIconChangeIsAChange)
{
    addNote(QStringLiteral("Iconic"));
    const QString file = saveAs("icons.mqdPrime");
    dialogs.iconAnswers.enqueue(7);
    window.action(QStringLiteral("ToolButton16"))->trigger();
    EXPECT_TRUE(nb().FChanged);
    save();
    EXPECT_EQ(mqnote({QStringLiteral("tree"), file}).out,
              QStringLiteral("0\t%1\t7\tIconic\n").arg(idOf("Iconic")));
}

// ---------------------------------------------------------------------------------------------
// The sheet

TEST_F(ChangesWindow, TheSheetIsPartOfItsNoteInTheFile)
{
    addNote(QStringLiteral("Budget"));
    window.setPageIndex(2);
    window.Timer1Timer();
    Grid &grid = window.grid();
    const auto typeCell = [&](int row, int col, const QString &typed) {
        grid.model()->setData(grid.model()->index(row, col), typed);
    };
    typeCell(0, 0, QStringLiteral("Rent"));
    typeCell(0, 1, QStringLiteral("950.5"));
    typeCell(1, 0, QStringLiteral("Food"));
    typeCell(1, 1, QStringLiteral("312"));
    typeCell(2, 1, QStringLiteral("=B1+B2"));
    grid.moveCursorTo(1, 1);
    grid.selectionModel()->select(
        QItemSelection(grid.model()->index(0, 0), grid.model()->index(2, 1)),
        QItemSelectionModel::ClearAndSelect);
    window.findChild<QAction *>(QStringLiteral("AcBorderAll"))->trigger();
    window.action(QStringLiteral("mnuBold"))->trigger();
    grid.horizontalHeader()->resizeSection(0, 130);
    grid.verticalHeader()->resizeSection(2, 33);
    EXPECT_TRUE(nb().FChanged);
    const QString shownDump = SheetDump::dump(grid.worksheet());
    ASSERT_TRUE(shownDump.contains(QStringLiteral("B3\t1262.5\t=B1+B2")));

    // Another note starts with the empty grid; coming back brings the sheet back.
    addNote(QStringLiteral("Plain"));
    EXPECT_TRUE(SheetDump::dump(grid.worksheet()).isEmpty());
    EXPECT_EQ(window.sheetColumnCount(), 27);
    EXPECT_EQ(window.sheetRowCount(), 101);
    click(node("Budget"));
    EXPECT_EQ(SheetDump::dump(grid.worksheet()), shownDump);

    const QString file = saveAs("budget.mqdPrime");
    const MqnoteRun sheet
        = mqnote({QStringLiteral("sheet"), file, QString::number(idOf("Budget"))});
    EXPECT_EQ(sheet.exitCode, 0);
    EXPECT_EQ(sheet.out, shownDump);
    const MqnoteRun none = mqnote({QStringLiteral("sheet"), file, QString::number(idOf("Plain"))});
    EXPECT_EQ(none.exitCode, 3) << "a note whose sheet holds nothing has no sheet record";
    EXPECT_TRUE(none.out.isEmpty());

    ScriptedDialogs otherDialogs;
    TfrmMain other(otherDialogs);
    other.resize(1180, 700);
    other.show();
    other.openFromCommandLine(file);
    ASSERT_TRUE(otherDialogs.errors.isEmpty()) << otherDialogs.errors.join(u' ').toStdString();
    EXPECT_EQ(other.notebook().FCurrentNodeId, idOf("Budget"));
    EXPECT_EQ(other.pageIndex(), 2) << "the note comes back on its sheet page";
    other.Timer1Timer();
    keepPicture(other, "sheet-after-reopen.png");
    EXPECT_EQ(SheetDump::dump(other.grid().worksheet()), shownDump);
    EXPECT_EQ(other.grid().worksheet().columnWidth(0), 130);
    EXPECT_EQ(other.grid().worksheet().rowHeight(2), 33);
    EXPECT_EQ(other.grid().columnWidth(0), 130);
    EXPECT_EQ(other.grid().rowHeight(2), 33);
    EXPECT_FALSE(other.notebook().FChanged) << "showing a sheet is no change";

    // Cleared, the sheet leaves the file at the next save.
    window.ToolButton12Click();
    EXPECT_TRUE(SheetDump::dump(grid.worksheet()).isEmpty());
    save();
    EXPECT_EQ(mqnote({QStringLiteral("sheet"), file, QString::number(idOf("Budget"))}).exitCode, 3);
}

// ---------------------------------------------------------------------------------------------
// Paste, questions and what counts as a change

TEST_F(ChangesWindow, ALongPasteIsKeptWhole)
{
    addNote(QStringLiteral("Long"));
    // Past the 999,999 characters that typing stops at.
    QString pasted;
    for (int line = 0; line < 10'001; ++line)
        pasted += QString(99, QChar(u'a' + line % 26)) + u'\n';
    pasted.chop(1);
    QApplication::clipboard()->setText(pasted);
    window.action(QStringLiteral("mnuPaste"))->trigger();
    EXPECT_EQ(window.reEdit()->textLength(), pasted.size());
    EXPECT_EQ(window.reEdit()->plainText(), pasted);
    const QString file = saveAs("long.mqdPrime");
    EXPECT_EQ(cat(file, idOf("Long")), pasted);
}

TEST_F(ChangesWindow, CancelStopsNewOpenCloseAndTemplatesAndSaveAsCancelledSavesNothing)
{
    addNote(QStringLiteral("Draft"));
    type(QStringLiteral("unsaved"));
    const QString file = saveAs("draft.mqdPrime");
    type(QStringLiteral(" changes"));
    const QByteArray onDisk = readFile(file);

    struct Command
    {
        const char *name;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"New", [&] { window.action(QStringLiteral("MenuItem11"))->trigger(); }},
        {"Open", [&] { window.action(QStringLiteral("MenuItem12"))->trigger(); }},
        {"Close", [&] { EXPECT_FALSE(window.close()); }},
        {"Save As",
         [&] {
             dialogs.fileAnswers.enqueue(QString()); // the Save dialog cancelled
             window.action(QStringLiteral("MenuItem17"))->trigger();
         }},
    };
    for (const Command &command : commands) {
        for (const bool viaSaveDialog : {false, true}) {
            if (QByteArray(command.name) == "Save As" && viaSaveDialog)
                continue;
            dialogs.questions.clear();
            if (QByteArray(command.name) != "Save As") {
                // Cancel in the question, or Yes and then Cancel in the Save dialog of an
                // untitled notebook.
                if (viaSaveDialog) {
                    nb().FFileName.clear();
                    dialogs.yesNoCancelAnswers.enqueue(Dialogs::Answer::Yes);
                    dialogs.fileAnswers.enqueue(QString());
                } else {
                    dialogs.yesNoCancelAnswers.enqueue(Dialogs::Answer::Cancel);
                }
            }
            command.run();
            EXPECT_TRUE(window.isVisible()) << command.name;
            EXPECT_EQ(tree().topLevelItemCount(), 1) << command.name;
            EXPECT_EQ(text(), QStringLiteral("unsaved changes")) << command.name;
            EXPECT_TRUE(nb().FChanged) << command.name;
            EXPECT_EQ(readFile(file), onDisk) << command.name;
            nb().FFileName = file;
        }
    }
    EXPECT_TRUE(dialogs.fileDialogs.filter(QStringLiteral("Open|")).isEmpty())
        << "Open stops before its dialog";
    nb().FChanged = false;
}

TEST_F(ChangesWindow, OnlyChangesOfContentMarkTheNotebook)
{
    addNotes({QStringLiteral("One"), QStringLiteral("Two")});
    window.taskList().addTask({false,
                               QStringLiteral("t"),
                               {QStringLiteral("01/02/2026"), QStringLiteral("02/02/2026"),
                                QStringLiteral("Low"), QString(), QStringLiteral("0")}});
    window.grid().model()->setData(window.grid().model()->index(0, 0), QStringLiteral("1"));
    const QString file = saveAs("quiet.mqdPrime");
    ASSERT_FALSE(nb().FChanged);

    struct Look
    {
        const char *what;
        std::function<void()> act;
    };
    RichTextControl *edit = window.reEdit();
    const Look looks[] = {
        {"click in the text",
         [&] { QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(20, 10)); }},
        {"arrow keys",
         [&] {
             QTest::keyClick(edit, Qt::Key_Left);
             QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
         }},
        {"select all", [&] { window.action(QStringLiteral("MenuItem68"))->trigger(); }},
        {"another note and back",
         [&] {
             click(node("One"));
             click(node("Two"));
         }},
        {"pages",
         [&] {
             for (int page : {1, 2, 3, 0}) {
                 window.btnRichClick(page);
                 window.Timer1Timer();
             }
         }},
        {"the grid's cursor",
         [&] {
             window.btnRichClick(2);
             QTest::keyClick(&window.grid(), Qt::Key_Down);
             QTest::mouseClick(window.grid().viewport(), Qt::LeftButton, {}, QPoint(90, 30));
         }},
        {"a task clicked",
         [&] {
             window.btnRichClick(3);
             window.taskPage().lvTasks->topLevelItem(0)->setSelected(true);
             window.taskCommands().lvTasksClick();
         }},
    };
    for (const Look &look : looks) {
        look.act();
        EXPECT_FALSE(nb().FChanged) << look.what;
    }
    window.btnRichClick(0);
    type(QStringLiteral("x"));
    EXPECT_TRUE(nb().FChanged);
    dialogs.yesNoCancelAnswers.enqueue(Dialogs::Answer::No);
    EXPECT_TRUE(window.close());
    EXPECT_EQ(cat(file, idOf("Two")), QStringLiteral("two text"));
}

} // namespace
