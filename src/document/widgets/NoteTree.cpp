#include "NoteTree.h"

#include <QDropEvent>
#include <QMimeData>

namespace {

const QString kItemListFormat = QStringLiteral("application/x-qabstractitemmodeldatalist");

} // namespace

NoteTree::NoteTree(QWidget *parent) : QTreeWidget(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // DragDrop rather than InternalMove: the drop is handled here in any case, and InternalMove
    // would leave the drop position uncomputed for a drag whose source the view does not know.
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

void NoteTree::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *dragged = currentItem();
    if (!dragged || !event->mimeData()->hasFormat(kItemListFormat)) {
        event->ignore();
        return;
    }
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    QTreeWidgetItem *parent = nullptr;
    int row = topLevelItemCount();
    if (target) {
        QTreeWidgetItem *targetParent = target->parent();
        const int targetRow
            = targetParent ? targetParent->indexOfChild(target) : indexOfTopLevelItem(target);
        switch (dropIndicatorPosition()) {
        case OnItem:
            parent = target;
            row = target->childCount();
            break;
        case AboveItem:
            parent = targetParent;
            row = targetRow;
            break;
        case BelowItem:
            parent = targetParent;
            row = targetRow + 1;
            break;
        case OnViewport:
            break;
        }
    }
    // The view must not remove the dragged row itself: the move is done by the command.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    emit dropRequested(dragged, parent, row);
}
