#pragma once

#include "NoteRecords.h"

#include <QTreeWidget>

// The note's task list: a row per task with a check box, its caption and five texts
// (start date, due date, priority, notes, timer).
class TaskListView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TaskListView(QWidget *parent = nullptr);

    void clearTasks();
    void addTask(const TaskRecord &task);
    QList<TaskRecord> tasks() const;
    int taskCount() const { return topLevelItemCount(); }

    static QIcon taskIcon();
};
