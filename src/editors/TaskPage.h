#pragma once

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class TaskListView;
class TaskNotesEdit;

// The Tasks page: the note's task list, and at its right the detail panel of the task last
// clicked.
class TaskPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 371;
    static constexpr int kNotesMaxLength = 255;

    explicit TaskPage(QWidget *parent = nullptr);

    TaskListView *lvTasks;
    QLineEdit *txtTaskName;
    QDateEdit *deStartDate;
    QDateEdit *deTaskDueDate;
    QComboBox *cboTaskPriority;
    QLabel *lblTaskTime;
    QSpinBox *seTaskTimer;
    TaskNotesEdit *memTaskNotes;

private:
    QWidget *buildPanel();
};
