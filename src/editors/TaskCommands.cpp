#include "TaskCommands.h"

#include "Dialogs.h"
#include "TaskListView.h"
#include "TaskNotesEdit.h"
#include "TaskPage.h"
#include "TaskValues.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

namespace {

enum Column { Name = 0, StartDate, DueDate, Priority, Notes, Seconds };

const QString kZeroTime = QStringLiteral("00:00:00");

} // namespace

TaskCommands::TaskCommands(TaskPage &page, const TaskButtons &buttons, Dialogs &dialogs,
                           std::function<void(bool)> lockWhileTiming)
    : today([] { return QDate::currentDate(); }),
      m_page(page),
      m_buttons(buttons),
      m_dialogs(dialogs),
      m_lockWhileTiming(std::move(lockWhileTiming)),
      m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("tmrTask"));
    m_timer->setInterval(1000);
    m_buttons.btnStopTask->setEnabled(false);
    connect(m_timer, &QTimer::timeout, this, &TaskCommands::tmrTaskTimer);
    // What the panel shows of a task is the task: every edit there, the stopwatch's count
    // included, goes into the row at once, so saving, leaving the note or closing keeps it.
    const auto edited = [this] { panelEdited(); };
    connect(m_page.deStartDate, &QDateEdit::dateChanged, this, edited);
    connect(m_page.deTaskDueDate, &QDateEdit::dateChanged, this, edited);
    connect(m_page.cboTaskPriority, &QComboBox::currentTextChanged, this, edited);
    connect(m_page.memTaskNotes, &TaskNotesEdit::textChanged, this, edited);
    connect(m_page.seTaskTimer, &QSpinBox::valueChanged, this, edited);
}

void TaskCommands::panelEdited()
{
    if (m_fillingPanel)
        return;
    if (QTreeWidgetItem *shown = FShownTask())
        writePanelInto(shown);
}

// The panel of no task: today's dates, no priority, no notes, no time.
void TaskCommands::emptyPanel()
{
    const QScopedValueRollback filling(m_fillingPanel, true);
    m_page.txtTaskName->clear();
    m_page.deStartDate->setDate(today());
    m_page.deTaskDueDate->setDate(today());
    m_page.cboTaskPriority->setEditText(QString());
    m_page.memTaskNotes->clear();
    m_page.seTaskTimer->setValue(0);
    m_page.lblTaskTime->setText(kZeroTime);
}

QWidget *TaskCommands::window() const
{
    return m_page.window();
}

QTreeWidgetItem *TaskCommands::FShownTask() const
{
    return m_shownTask.isValid() ? m_page.lvTasks->topLevelItem(m_shownTask.row()) : nullptr;
}

void TaskCommands::forgetShownTask()
{
    m_shownTask = QPersistentModelIndex();
}

bool TaskCommands::isTiming() const
{
    return m_timer->isActive();
}

void TaskCommands::BitBtn1Click()
{
    const QString name = m_dialogs.inputBox(window(), QStringLiteral("Enter Task"), QString());
    if (name.isEmpty())
        return;
    const QString date = TaskValues::formatDate(today());
    m_page.lvTasks->addTask({false, name,
                             {date, date, QStringLiteral("Low"),
                              QStringLiteral("Enter Your Notes Here...."), QStringLiteral("0")}});
}

void TaskCommands::BitBtn2Click()
{
    QTreeWidgetItem *row = m_page.lvTasks->selectedTask();
    if (!row)
        return;
    if (!m_dialogs.askYesNo(window(),
                            QStringLiteral("Delete the task \"%1\"?").arg(row->text(Name))))
        return;
    forgetShownTask();
    delete row;
    // No row takes the deleted one's place: a second Delete must not remove another task.
    m_page.lvTasks->clearSelection();
    m_page.lvTasks->setCurrentItem(nullptr);
    emptyPanel();
}

void TaskCommands::clearTasks()
{
    const int count = m_page.lvTasks->taskCount();
    if (count == 0)
        return;
    const QString question = count == 1
        ? QStringLiteral("Remove the only task of this note?")
        : QStringLiteral("Remove all %1 tasks of this note?").arg(count);
    if (!m_dialogs.askYesNo(window(), question))
        return;
    forgetShownTask();
    m_page.lvTasks->clearTasks();
    emptyPanel();
}

void TaskCommands::BitBtn3Click()
{
    QTreeWidgetItem *row = m_page.lvTasks->selectedTask();
    if (!row)
        return;
    const QString name = m_dialogs.inputBox(window(), QStringLiteral("Enter Task"), row->text(Name));
    if (!name.isEmpty())
        row->setText(Name, name);
}

void TaskCommands::lvTasksClick()
{
    m_page.lblTaskTime->setText(kZeroTime);
    if (QTreeWidgetItem *shown = FShownTask())
        writePanelInto(shown);
    if (QTreeWidgetItem *selected = m_page.lvTasks->selectedTask())
        showInPanel(selected);
}

// The row's caption and check mark belong to the list; the panel gives the rest.
void TaskCommands::writePanelInto(QTreeWidgetItem *row) const
{
    TaskListView::ensureTexts(row);
    row->setText(StartDate, TaskValues::formatDate(m_page.deStartDate->date()));
    row->setText(DueDate, TaskValues::formatDate(m_page.deTaskDueDate->date()));
    row->setText(Priority, m_page.cboTaskPriority->currentText());
    row->setText(Notes, m_page.memTaskNotes->toPlainText());
    row->setText(Seconds, QString::number(m_page.seTaskTimer->value()));
}

// Fills the panel field by field; a text that cannot be read stops the filling with an error and
// the panel keeps showing the task it showed before.
void TaskCommands::showInPanel(QTreeWidgetItem *row)
{
    const QScopedValueRollback filling(m_fillingPanel, true);
    m_page.txtTaskName->setText(row->text(Name));
    m_page.deStartDate->setDate(TaskValues::readDate(row->text(StartDate)));
    m_page.deTaskDueDate->setDate(TaskValues::readDate(row->text(DueDate)));
    m_page.cboTaskPriority->setEditText(row->text(Priority));
    m_page.memTaskNotes->setPlainText(row->text(Notes));
    const int seconds = TaskValues::readSeconds(row->text(Seconds));
    m_page.seTaskTimer->setValue(seconds);
    if (seconds > 0)
        m_page.lblTaskTime->setText(TaskValues::FormatTaskTime(seconds));
    m_shownTask = m_page.lvTasks->model()->index(m_page.lvTasks->indexOfTopLevelItem(row), 0);
}

void TaskCommands::btnStartTaskClick()
{
    m_timer->start();
    m_lockWhileTiming(false);
    m_page.lvTasks->setEnabled(false);
    m_buttons.btnStartTask->setEnabled(false);
    m_buttons.btnStopTask->setEnabled(true);
}

void TaskCommands::btnStopTaskClick()
{
    m_timer->stop();
    m_lockWhileTiming(true);
    m_page.lvTasks->setEnabled(true);
    m_buttons.btnStartTask->setEnabled(true);
    m_buttons.btnStopTask->setEnabled(false);
}

void TaskCommands::tmrTaskTimer()
{
    QSpinBox *box = m_page.seTaskTimer;
    if (box->value() < box->maximum())
        box->setValue(box->value() + 1);
    if (box->value() > 0)
        m_page.lblTaskTime->setText(TaskValues::FormatTaskTime(box->value()));
}

void TaskCommands::updateTaskButtons()
{
    const bool stopped = !isTiming();
    const bool selected = m_page.lvTasks->selectedTask() != nullptr;
    m_buttons.btnTaskAdd->setEnabled(stopped);
    m_buttons.btnTaskDelete->setEnabled(selected && stopped);
    m_buttons.btnTaskEdit->setEnabled(selected && stopped);
    m_buttons.btnStartTask->setEnabled(selected && stopped);
}
