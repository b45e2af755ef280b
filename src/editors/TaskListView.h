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

    // The selected row, or none.
    QTreeWidgetItem *selectedTask() const;

    // Gives a row all five texts, as a row the detail panel was written into has.
    static void ensureTexts(QTreeWidgetItem *row);

    static QIcon taskIcon();

signals:
    // Every mouse click in the list, on a row or on empty space, after the selection followed it.
    void listClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
