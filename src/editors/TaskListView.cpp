#include "TaskListView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

TaskListView::TaskListView(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("lvTasks"));
    setColumnCount(6);
    setHeaderLabels({QStringLiteral("Task"), QStringLiteral("Start Date"),
                     QStringLiteral("Due Date"), QStringLiteral("Priority"),
                     QStringLiteral("Notes"), QStringLiteral("Timer (Seconds)")});
    const int widths[] = {500, 100, 100, 80, 255, 150};
    for (int i = 0; i < 6; ++i)
        setColumnWidth(i, widths[i]);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setIconSize(QSize(32, 32));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
}

QTreeWidgetItem *TaskListView::selectedTask() const
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// A click on empty space leaves no row selected, as in a report list.
void TaskListView::mousePressEvent(QMouseEvent *event)
{
    if (!itemAt(event->position().toPoint()))
        clearSelection();
    QTreeWidget::mousePressEvent(event);
}

void TaskListView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidget::mouseReleaseEvent(event);
    emit listClicked();
}

void TaskListView::clearTasks()
{
    clear();
}

void TaskListView::addTask(const TaskRecord &task)
{
    auto *item = new QTreeWidgetItem(this);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setText(0, task.caption);
    item->setCheckState(0, task.checked ? Qt::Checked : Qt::Unchecked);
    for (int i = 0; i < task.subItems.size() && i < 5; ++i)
        item->setText(i + 1, task.subItems.at(i));
    // How many texts the row really has (a row read from an incomplete record may have fewer).
    item->setData(0, Qt::UserRole, static_cast<int>(std::min<qsizetype>(task.subItems.size(), 5)));
    item->setIcon(0, taskIcon());
}

QList<TaskRecord> TaskListView::tasks() const
{
    QList<TaskRecord> result;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = topLevelItem(i);
        TaskRecord task;
        task.checked = item->checkState(0) == Qt::Checked;
        task.caption = item->text(0);
        const int texts = item->data(0, Qt::UserRole).toInt();
        for (int c = 1; c <= texts; ++c)
            task.subItems.append(item->text(c));
        result.append(task);
    }
    return result;
}

void TaskListView::ensureTexts(QTreeWidgetItem *row)
{
    row->setData(0, Qt::UserRole, 5);
}

QIcon TaskListView::taskIcon()
{
    static const QIcon icon = [] {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(60, 60, 60), 1.5));
        p.setBrush(QColor(250, 250, 240));
        p.drawRoundedRect(QRectF(5.5, 3.5, 21, 25), 2, 2);
        p.setPen(QPen(QColor(30, 140, 60), 2.5));
        for (int row = 0; row < 3; ++row) {
            const double y = 10 + row * 7;
            p.drawLine(QPointF(8, y), QPointF(10, y + 2));
            p.drawLine(QPointF(10, y + 2), QPointF(13.5, y - 2));
        }
        p.setPen(QPen(QColor(90, 90, 90), 1.5));
        for (int row = 0; row < 3; ++row)
            p.drawLine(QPointF(16, 10 + row * 7), QPointF(24, 10 + row * 7));
        return QIcon(pixmap);
    }();
    return icon;
}
