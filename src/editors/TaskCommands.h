#pragma once

#include <QObject>
#include <QPersistentModelIndex>

#include <functional>

class Dialogs;
class QTimer;
class QToolButton;
class QTreeWidgetItem;
class TaskPage;

// The buttons of the task tool bar.
struct TaskButtons
{
    QToolButton *btnTaskAdd = nullptr;
    QToolButton *btnTaskDelete = nullptr;
    QToolButton *btnTaskEdit = nullptr;
    QToolButton *btnStartTask = nullptr;
    QToolButton *btnStopTask = nullptr;
};

// The commands of the Tasks page: adding, renaming and deleting tasks, the detail panel of the
// shown task, and the stopwatch that counts seconds in the panel.
class TaskCommands : public QObject
{
    Q_OBJECT
public:
    // lockWhileTiming is called once the stopwatch has started (false) or stopped (true): what
    // must not change while it runs is to be disabled or enabled again.
    TaskCommands(TaskPage &page, const TaskButtons &buttons, Dialogs &dialogs,
                 std::function<void(bool)> lockWhileTiming);

    void BitBtn1Click();      // Add
    void BitBtn2Click(); // Delete, after asking
    void clearTasks(); // the Clear command on the Tasks page, after asking
    void BitBtn3Click();      // Edit
    void lvTasksClick();      // show the clicked task, after writing the panel back
    void btnStartTaskClick(); // start the stopwatch
    void btnStopTaskClick();  // stop it
    void tmrTaskTimer();      // one second
    // The 150 ms refresh: the task buttons follow the selection and the stopwatch.
    void updateTaskButtons();
    // The panel no longer refers to any row (rows deleted, list emptied, another note shown).
    void forgetShownTask();

    QTreeWidgetItem *FShownTask() const;
    bool isTiming() const;
    QTimer *tmrTask() const { return m_timer; }

    std::function<QDate()> today; // replaceable clock

private:
    void writePanelInto(QTreeWidgetItem *row) const;
    void panelEdited();
    void emptyPanel();
    void showInPanel(QTreeWidgetItem *row);
    QWidget *window() const;

    TaskPage &m_page;
    TaskButtons m_buttons;
    Dialogs &m_dialogs;
    std::function<void(bool)> m_lockWhileTiming;
    QTimer *m_timer;
    // A persistent index cannot outlive its row, unlike a row pointer.
    QPersistentModelIndex m_shownTask;
    bool m_fillingPanel = false;
};
