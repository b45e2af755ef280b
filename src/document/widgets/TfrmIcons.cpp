#include "TfrmIcons.h"

#include "TreeIcons.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Room around each 22 px icon for the selection frame and a gap to its neighbours; nine cells
// fit beside the scroll bar.
constexpr int CellSize = 33;

// Draws each icon unchanged in the middle of its cell and marks the selected cell with a frame,
// so the colours of the chosen icon stay visible (the style would tint the icon instead).
class IconCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QRectF cell = QRectF(option.rect).adjusted(1.5, 1.5, -1.5, -1.5);
        const QColor highlight = option.palette.color(QPalette::Highlight);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (option.state & QStyle::State_Selected) {
            QColor fill = highlight;
            fill.setAlpha(60);
            painter->setPen(QPen(highlight, 1.5));
            painter->setBrush(fill);
            painter->drawRoundedRect(cell, 3, 3);
        } else if (option.state & QStyle::State_MouseOver) {
            QColor fill = highlight;
            fill.setAlpha(25);
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(cell, 3, 3);
        }
        painter->restore();
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        QRect target(QPoint(), QSize(TreeIcons::Size, TreeIcons::Size));
        target.moveCenter(option.rect.center());
        icon.paint(painter, target);
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {CellSize, CellSize};
    }
};

} // namespace

TfrmIcons::TfrmIcons(QWidget *parent) : QDialog(parent), m_lvIcons(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Double Click to select..."));
    setFixedSize(320, 240);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_lvIcons);

    m_lvIcons->setObjectName(QStringLiteral("lvIcons"));
    m_lvIcons->setViewMode(QListView::IconMode);
    m_lvIcons->setMovement(QListView::Static);
    m_lvIcons->setResizeMode(QListView::Adjust);
    m_lvIcons->setWrapping(true);
    m_lvIcons->setUniformItemSizes(true);
    m_lvIcons->setIconSize(QSize(TreeIcons::Size, TreeIcons::Size));
    m_lvIcons->setGridSize(QSize(CellSize, CellSize));
    m_lvIcons->setItemDelegate(new IconCellDelegate(m_lvIcons));
    m_lvIcons->setMouseTracking(true);
    m_lvIcons->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvIcons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvIcons->setDragEnabled(false);
    m_lvIcons->installEventFilter(this);

    connect(m_lvIcons, &QListWidget::itemDoubleClicked, this, &TfrmIcons::lvIconsDblClick);

    FormCreate();
}

// One item per tree icon, in index order; items carry no text, only the icon and its index.
void TfrmIcons::FormCreate()
{
    for (int i = 0; i < TreeIcons::Count; ++i) {
        auto *item = new QListWidgetItem(m_lvIcons);
        item->setIcon(TreeIcons::icon(i));
        item->setData(Qt::UserRole, i);
    }
}

int TfrmIcons::selectedIconIndex() const
{
    const QList<QListWidgetItem *> selected = m_lvIcons->selectedItems();
    return selected.isEmpty() ? -1 : selected.first()->data(Qt::UserRole).toInt();
}

void TfrmIcons::lvIconsDblClick(QListWidgetItem *item)
{
    if (item == nullptr)
        return;
    m_lvIcons->setCurrentItem(item);
    accept();
}

// Enter on the list chooses the selected icon, as a double click does; without a selection the
// key goes on to the dialog.
bool TfrmIcons::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lvIcons && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && selectedIconIndex() >= 0) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
