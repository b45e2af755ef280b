#pragma once

#include <QTreeWidget>

// The note tree. Notes are dragged within it: a drop onto a note makes the dragged note its last
// child, a drop between notes puts it there. The tree moves nothing itself: it asks for the move
// with dropRequested, so that the move goes through the undoable tree commands.
class NoteTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit NoteTree(QWidget *parent = nullptr);

signals:
    // item is to become child number row of parent (top level for none), row counted before the
    // item leaves its place.
    void dropRequested(QTreeWidgetItem *item, QTreeWidgetItem *parent, int row);

protected:
    void dropEvent(QDropEvent *event) override;
};
