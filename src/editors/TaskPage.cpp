#include "TaskPage.h"

#include "TaskListView.h"
#include "TaskNotesEdit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace {

QGroupBox *boxAround(const QString &title, QWidget *content)
{
    auto *box = new QGroupBox(title);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 2, 6, 4);
    layout->addWidget(content);
    return box;
}

QDateEdit *dateEditor(const char *name)
{
    auto *editor = new QDateEdit;
    editor->setObjectName(QString::fromLatin1(name));
    editor->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    editor->setCalendarPopup(true);
    editor->setDate(QDate::currentDate());
    return editor;
}

} // namespace

TaskPage::TaskPage(QWidget *parent)
    : QWidget(parent),
      lvTasks(new TaskListView),
      txtTaskName(new QLineEdit),
      deStartDate(dateEditor("deStartDate")),
      deTaskDueDate(dateEditor("deTaskDueDate")),
      cboTaskPriority(new QComboBox),
      lblTaskTime(new QLabel(QStringLiteral("00:00:00"))),
      seTaskTimer(new QSpinBox),
      memTaskNotes(new TaskNotesEdit(kNotesMaxLength))
{
    setObjectName(QStringLiteral("TaskPage"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(lvTasks, 1);
    layout->addWidget(buildPanel());
}

QWidget *TaskPage::buildPanel()
{
    txtTaskName->setObjectName(QStringLiteral("txtTaskName"));
    txtTaskName->setReadOnly(true);

    cboTaskPriority->setObjectName(QStringLiteral("cboTaskPriority"));
    cboTaskPriority->setEditable(true);
    cboTaskPriority->setInsertPolicy(QComboBox::NoInsert);
    cboTaskPriority->addItems({QStringLiteral("Very Low"), QStringLiteral("Low"),
                               QStringLiteral("Medium"), QStringLiteral("High"),
                               QStringLiteral("Very High"), QStringLiteral("Urgent")});
    cboTaskPriority->setCurrentIndex(-1);

    lblTaskTime->setObjectName(QStringLiteral("lblTaskTime"));
    lblTaskTime->setAlignment(Qt::AlignCenter);
    QFont bold = lblTaskTime->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.5);
    lblTaskTime->setFont(bold);
    seTaskTimer->setObjectName(QStringLiteral("seTaskTimer"));
    seTaskTimer->setRange(INT_MIN, INT_MAX);
    auto *timing = new QWidget;
    auto *timingLayout = new QVBoxLayout(timing);
    timingLayout->setContentsMargins(0, 0, 0, 0);
    timingLayout->addWidget(lblTaskTime);
    timingLayout->addWidget(seTaskTimer);

    memTaskNotes->setObjectName(QStringLiteral("memTaskNotes"));

    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(2, 0, 2, 0);
    column->setSpacing(2);
    column->addWidget(boxAround(QStringLiteral("Task Name"), txtTaskName));
    column->addWidget(boxAround(QStringLiteral("Start Date"), deStartDate));
    column->addWidget(boxAround(QStringLiteral("Due Date"), deTaskDueDate));
    column->addWidget(boxAround(QStringLiteral("Priority"), cboTaskPriority));
    column->addWidget(boxAround(QStringLiteral("Timing"), timing));
    column->addWidget(boxAround(QStringLiteral("Notes"), memTaskNotes), 1);
    // In a short window the panel scrolls rather than making the whole window taller.
    auto *scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("pnlTaskDetails"));
    scroller->setFixedWidth(kPanelWidth);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    scroller->setWidget(panel);
    return scroller;
}
