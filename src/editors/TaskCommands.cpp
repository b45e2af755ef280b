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
    forgetShownTask();
    delete row;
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
    m_lockWhileTiming(false);
    m_page.lvTasks->setEnabled(false);
    m_buttons.btnStartTask->setEnabled(false);
    m_buttons.btnStopTask->setEnabled(true);
    m_timer->start();
}

void TaskCommands::btnStopTaskClick()
{
    m_lockWhileTiming(true);
    m_page.lvTasks->setEnabled(true);
    m_buttons.btnStartTask->setEnabled(true);
    m_buttons.btnStopTask->setEnabled(false);
    m_timer->stop();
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
