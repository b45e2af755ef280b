// The Tasks page's commands on a page of their own: the detail panel, which writes every edit
// into the shown task at once, deleting with a question, and the stopwatch.
#include "AppError.h"
#include "ScriptedDialogs.h"
#include "TaskCommands.h"
#include "TaskListView.h"
#include "TaskNotesEdit.h"
#include "TaskPage.h"
#include "TaskValues.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Column indexes of a task row: the name first, then the texts in the order TaskRecord lists them.
enum Column { Name = 0, StartDate, DueDate, Priority, Notes, Seconds };

class TaskPageFixture : public ::testing::Test
{
protected:
    TaskPageFixture()
        : commands(page, buttons(), dialogs, [this](bool enabled) { locks.append(enabled); })
    {
        // A fixed today makes the default dates of new tasks predictable: 13/12/2026.
        commands.today = [] { return QDate(2026, 12, 13); };
        page.resize(1200, 500);
        page.show();
        // Waiting for exposure lets the real mouse clicks in click() land on laid-out rows.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
    }
    void TearDown() override
    {
        // Any dialog the test did not script ends up in unexpected and fails the test.
        EXPECT_TRUE(dialogs.unexpected.isEmpty()) << dialogs.unexpected.join(u',').toStdString();
    }

    TaskButtons buttons()
    {
        // The buttons are parented to page, so page deletes them. Their pointers are written into
        // the fixture's b.
        for (auto **button : {&b.btnTaskAdd, &b.btnTaskDelete, &b.btnTaskEdit, &b.btnStartTask,
                              &b.btnStopTask})
            *button = new QToolButton(&page);
        // commands gets a copy of b, while the fixture keeps its own b to check which buttons are
        // enabled.
        return b;
    }
    QTreeWidgetItem *row(int i) const { return page.lvTasks->topLevelItem(i); }
    void addTask(const QString &name)
    {
        // The answer must be queued before BitBtn1Click asks for the task name.
        dialogs.inputAnswers.enqueue(name);
        commands.BitBtn1Click();
    }
    void addRow(const QString &name, const QStringList &texts)
    {
        // Adds a row directly, without the name dialog or the defaults, so rows with unreadable
        // texts can be set up.
        page.lvTasks->addTask({false, name, texts});
    }
    // A real mouse click, on a row or (for a null row) on the empty space below the rows.
    void click(QTreeWidgetItem *item)
    {
        QTreeWidget *list = page.lvTasks;
        // Forces the layout so visualItemRect is correct for rows added just before.
        list->doItemsLayout();
        // x = 60 falls inside the name column. For a null row, 5 pixels above the viewport's
        // bottom is below the few rows these tests add.
        const QPoint at = item ? QPoint(60, list->visualItemRect(item).center().y())
                               : QPoint(20, list->viewport()->height() - 5);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    // A click with the list's click handler run as the main window runs it; the errors it
    // raises are kept instead of being shown.
    void clickRunningCommands(QTreeWidgetItem *item)
    {
        // Connected only for this one click, so other clicks in a test do not run lvTasksClick.
        // Errors go into errors instead of failing the test at once.
        const QMetaObject::Connection connection =
                QObject::connect(page.lvTasks, &TaskListView::listClicked, &page, [this] {
                    try {
                        commands.lvTasksClick();
                    } catch (const AppError &error) {
                        errors.append(error.message());
                    }
                });
        click(item);
        QObject::disconnect(connection);
    }

    TaskPage page;
    TaskButtons b;
    ScriptedDialogs dialogs;
    QList<bool> locks;
    QStringList errors;
    // Declared last, so page, b, dialogs and locks already exist when the constructor passes them
    // to commands. buttons() also writes into b before commands copies it.
    TaskCommands commands;
};

TEST_F(TaskPageFixture, AddGivesTheDefaultsAndLeavesThePanelAlone)
{
    page.txtTaskName->setText(QStringLiteral("untouched"));
    addTask(QStringLiteral("Write report"));
    ASSERT_EQ(page.lvTasks->taskCount(), 1);
    EXPECT_EQ(page.lvTasks->tasks().first(),
              (TaskRecord{false, QStringLiteral("Write report"),
                          {"13/12/2026", "13/12/2026", "Low", "Enter Your Notes Here....", "0"}}));
    EXPECT_EQ(dialogs.prompts, QStringList{QStringLiteral("Enter Task")});
    EXPECT_EQ(page.lvTasks->selectedTask(), nullptr);
    EXPECT_EQ(page.txtTaskName->text(), QStringLiteral("untouched"));

    // An empty answer and a cancelled dialog each add nothing. Two answers are queued for the two
    // presses that follow.
    dialogs.inputAnswers.enqueue(QString());     // empty answer
    dialogs.inputAnswers.enqueue(std::nullopt);  // cancel
    commands.BitBtn1Click();
    commands.BitBtn1Click();
    EXPECT_EQ(page.lvTasks->taskCount(), 1);
}

TEST_F(TaskPageFixture, PanelEditsReachTheShownTaskAtOnce)
{
    addTask(QStringLiteral("A"));
    addTask(QStringLiteral("B"));
    clickRunningCommands(row(0));
    EXPECT_EQ(commands.FShownTask(), row(0));
    EXPECT_EQ(page.txtTaskName->text(), QStringLiteral("A"));
    EXPECT_EQ(page.cboTaskPriority->currentText(), QStringLiteral("Low"));

    // Each edit is in the row before anything else happens: a save right now stores it.
    page.cboTaskPriority->setEditText(QStringLiteral("Whenever"));
    // Each panel edit is checked right after it is made, with no event processing in between, so
    // the row holds it at once.
    EXPECT_EQ(row(0)->text(Priority), QStringLiteral("Whenever"));
    page.memTaskNotes->setPlainText(QStringLiteral("call first"));
    EXPECT_EQ(row(0)->text(Notes), QStringLiteral("call first"));
    page.seTaskTimer->setValue(42);
    EXPECT_EQ(row(0)->text(Seconds), QStringLiteral("42"));
    page.deTaskDueDate->setDate(QDate(2027, 1, 2));
    EXPECT_EQ(row(0)->text(DueDate), QStringLiteral("02/01/2027"));
    EXPECT_EQ(row(0)->text(Name), QStringLiteral("A"));
    EXPECT_EQ(row(1)->text(Priority), QStringLiteral("Low")) << "only the shown task changes";

    clickRunningCommands(nullptr); // empty space keeps the panel and the shown task
    EXPECT_EQ(commands.FShownTask(), row(0));
    EXPECT_EQ(page.memTaskNotes->toPlainText(), QStringLiteral("call first"));

    // Showing the next task fills the panel without writing anything into either row.
    clickRunningCommands(row(1));
    EXPECT_EQ(commands.FShownTask(), row(1));
    EXPECT_EQ(page.memTaskNotes->toPlainText(), QStringLiteral("Enter Your Notes Here...."));
    EXPECT_EQ(row(1)->text(Notes), QStringLiteral("Enter Your Notes Here...."));
    EXPECT_EQ(row(0)->text(Notes), QStringLiteral("call first"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(TaskPageFixture, DeleteAsksThenEmptiesThePanelAndLeavesNoRowSelected)
{
    addTask(QStringLiteral("A"));
    addTask(QStringLiteral("B"));
    addTask(QStringLiteral("C"));
    clickRunningCommands(row(0));
    // The selection moves to row 1 while the panel still shows row 0. Delete acts on the selected
    // row, as the question about "B" shows.
    page.lvTasks->setCurrentItem(row(1));

    // No leaves all three tasks and the shown task as they were.
    dialogs.yesNoAnswers.enqueue(false); // No keeps everything
    commands.BitBtn2Click();
    EXPECT_EQ(page.lvTasks->taskCount(), 3);
    EXPECT_EQ(commands.FShownTask(), row(0));

    dialogs.yesNoAnswers.enqueue(true);
    commands.BitBtn2Click();
    EXPECT_EQ(dialogs.questions.last(), QStringLiteral("Delete the task \"B\"?"));
    ASSERT_EQ(page.lvTasks->taskCount(), 2);
    EXPECT_EQ(commands.FShownTask(), nullptr);
    EXPECT_EQ(page.lvTasks->selectedTask(), nullptr) << "a second Delete must find nothing";
    EXPECT_TRUE(page.txtTaskName->text().isEmpty());
    EXPECT_TRUE(page.memTaskNotes->toPlainText().isEmpty());

    // A second press (a double click on the button) deletes nothing and asks nothing.
    commands.BitBtn2Click();
    EXPECT_EQ(page.lvTasks->taskCount(), 2);

    // Edits in the emptied panel reach no row.
    page.memTaskNotes->setPlainText(QStringLiteral("typed into no task"));
    EXPECT_EQ(row(0)->text(Notes), QStringLiteral("Enter Your Notes Here...."));
    EXPECT_EQ(row(1)->text(Notes), QStringLiteral("Enter Your Notes Here...."));

    // Clear asks with the count; the list emptied forgets the shown task.
    clickRunningCommands(row(0));
    dialogs.yesNoAnswers.enqueue(true);
    commands.clearTasks();
    EXPECT_EQ(dialogs.questions.last(), QStringLiteral("Remove all 2 tasks of this note?"));
    EXPECT_EQ(page.lvTasks->taskCount(), 0);
    EXPECT_EQ(commands.FShownTask(), nullptr);
    addTask(QStringLiteral("D"));
    clickRunningCommands(row(0));
    EXPECT_EQ(row(0)->text(Notes), QStringLiteral("Enter Your Notes Here...."));
}

TEST_F(TaskPageFixture, EditRenamesTheSelectedRowWithItsCaptionPreset)
{
    addTask(QStringLiteral("Old"));
    // With nothing selected no prompt is shown. This is why prompts counts 4 at the end: one add
    // and three renames.
    commands.BitBtn3Click(); // nothing selected: no question
    page.lvTasks->setCurrentItem(row(0));
    dialogs.inputAnswers.enqueue(QStringLiteral("New"));
    commands.BitBtn3Click();
    EXPECT_EQ(row(0)->text(Name), QStringLiteral("New"));
    // A cancel and an empty answer both keep the old name.
    dialogs.inputAnswers.enqueue(std::nullopt);
    dialogs.inputAnswers.enqueue(QString());
    commands.BitBtn3Click();
    commands.BitBtn3Click();
    EXPECT_EQ(row(0)->text(Name), QStringLiteral("New"));
    EXPECT_EQ(dialogs.prompts.size(), 4);
}

TEST_F(TaskPageFixture, StopwatchCountsInThePanelAndTheRowAndLocksTheWindow)
{
    addTask(QStringLiteral("A"));
    clickRunningCommands(row(0));
    commands.updateTaskButtons();
    EXPECT_TRUE(b.btnTaskAdd->isEnabled());
    EXPECT_TRUE(b.btnStartTask->isEnabled());
    EXPECT_FALSE(b.btnStopTask->isEnabled());

    commands.btnStartTaskClick();
    commands.updateTaskButtons();
    EXPECT_TRUE(commands.tmrTask()->isActive());
    // One tick per second, so each tmrTaskTimer call below stands for one second.
    EXPECT_EQ(commands.tmrTask()->interval(), 1000);
    // The lock callback receives false on start, locking the window, and true on stop.
    EXPECT_EQ(locks, QList<bool>{false});
    EXPECT_FALSE(page.lvTasks->isEnabled());
    for (QToolButton *button : {b.btnTaskAdd, b.btnTaskDelete, b.btnTaskEdit, b.btnStartTask})
        EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(b.btnStopTask->isEnabled());

    // 3661 ticks are 1 h 1 min 1 s, shown as "01:01:01" and stored as 3661 in the row.
    for (int i = 0; i < 3661; ++i)
        commands.tmrTaskTimer();
    EXPECT_EQ(page.lblTaskTime->text(), QStringLiteral("01:01:01"));
    EXPECT_EQ(page.seTaskTimer->value(), 3661);
    EXPECT_EQ(row(0)->text(Seconds), QStringLiteral("3661")) << "a save while timing keeps it";

    commands.btnStopTaskClick();
    commands.updateTaskButtons();
    EXPECT_EQ(locks, (QList<bool>{false, true}));
    EXPECT_FALSE(commands.tmrTask()->isActive());
    EXPECT_TRUE(page.lvTasks->isEnabled());
    EXPECT_TRUE(b.btnStartTask->isEnabled());
    EXPECT_FALSE(b.btnStopTask->isEnabled());
    clickRunningCommands(row(0));
    EXPECT_EQ(row(0)->text(Seconds), QStringLiteral("3661"));
    EXPECT_EQ(page.lblTaskTime->text(), QStringLiteral("01:01:01"));
}

TEST_F(TaskPageFixture, ZeroAndNegativeSecondsLeaveTheLabelAlone)
{
    addRow(QStringLiteral("negative"), {"01/01/2026", "01/01/2026", "Low", "", "-1"});
    page.lblTaskTime->setText(QStringLiteral("05:00:00"));
    clickRunningCommands(row(0));
    // Showing a row with -1 seconds still writes "00:00:00" into the label.
    EXPECT_EQ(page.lblTaskTime->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(page.seTaskTimer->value(), -1);
    page.lblTaskTime->setText(QStringLiteral("kept"));
    commands.tmrTaskTimer();
    // One tick takes -1 to 0 without rewriting the label, which keeps "kept".
    EXPECT_EQ(page.seTaskTimer->value(), 0);
    EXPECT_EQ(page.lblTaskTime->text(), QStringLiteral("kept"));
}

TEST_F(TaskPageFixture, UnreadableRowStopsFillingAndKeepsTheShownTask)
{
    addTask(QStringLiteral("good"));
    // Month 13 makes the due date unreadable, while the start date before it is valid.
    addRow(QStringLiteral("bad due date"), {"01/02/2026", "13/13/2026", "High", "n", "5"});
    addRow(QStringLiteral("bad seconds"), {"01/02/2026", "03/02/2026", "High", "n", "lots"});
    clickRunningCommands(row(0));
    clickRunningCommands(row(1));
    // Only the row with the bad due date raises an error. The message quotes the text as stored.
    EXPECT_EQ(errors, QStringList{QStringLiteral("'13/13/2026' is not a valid date")});
    // The shown task stays row 0, even though the panel already holds row 1's name and start date.
    EXPECT_EQ(commands.FShownTask(), row(0));
    EXPECT_EQ(page.txtTaskName->text(), QStringLiteral("bad due date"));
    EXPECT_EQ(page.deStartDate->date(), QDate(2026, 2, 1));
    // Row 1's priority is "High", so "Low" shows that filling stopped at the due date.
    EXPECT_EQ(page.cboTaskPriority->currentText(), QStringLiteral("Low")) << "rest not filled";
    EXPECT_EQ(row(1)->text(DueDate), QStringLiteral("13/13/2026")) << "the row is not changed";

    clickRunningCommands(row(2));
    // The unreadable seconds text raises its own error, and the row keeps "lots".
    EXPECT_EQ(errors.last(), QStringLiteral("'lots' is not a valid integer value"));
    EXPECT_EQ(row(2)->text(Seconds), QStringLiteral("lots"));
}

TEST_F(TaskPageFixture, NotesBoxKeepsOneLineOfAtMost255Characters)
{
    page.memTaskNotes->setFocus();
    QTest::keyClicks(page.memTaskNotes, QStringLiteral("one"));
    // Return inserts no line break, so the typed words join on one line.
    QTest::keyClick(page.memTaskNotes, Qt::Key_Return);
    QTest::keyClicks(page.memTaskNotes, QStringLiteral("two"));
    EXPECT_EQ(page.memTaskNotes->toPlainText(), QStringLiteral("onetwo"));
    page.memTaskNotes->setPlainText(QString(300, u'x'));
    // 300 characters set by code are cut to 255.
    EXPECT_EQ(page.memTaskNotes->toPlainText().size(), 255);
    EXPECT_EQ(page.lvTasks->columnWidth(Notes), 255);
    EXPECT_EQ(page.findChild<QWidget *>(QStringLiteral("pnlTaskDetails"))->width(), 371);
}

} // namespace
