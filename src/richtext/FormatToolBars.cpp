#include "FormatToolBars.h"

#include <QBoxLayout>
#include <QFrame>
#include <QIcon>
#include <QToolBar>
#include <QToolButton>

namespace FormatToolBars {

QToolBar *add(QWidget &page, QBoxLayout &row, const QString &objectName)
{
    if (row.count() > 0) {
        auto *line = new QFrame(&page);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        row.addWidget(line);
    }
    auto *bar = new QToolBar(&page);
    bar->setObjectName(objectName);
    bar->setMovable(false);
    bar->setFloatable(false);
    row.addWidget(bar);
    return bar;
}

void addButton(QToolBar &bar, QToolButton &button, const QString &objectName,
               const QString &toolTip, const QIcon &icon, bool checkable, int side, int iconSide)
{
    button.setObjectName(objectName);
    button.setToolTip(toolTip);
    button.setAccessibleName(toolTip);
    button.setAutoRaise(true);
    button.setToolButtonStyle(Qt::ToolButtonIconOnly);
    button.setFixedSize(side, side);
    button.setIconSize(QSize(iconSide, iconSide));
    button.setFocusPolicy(Qt::NoFocus);
    if (!icon.isNull())
        button.setIcon(icon);
    button.setCheckable(checkable);
    bar.addWidget(&button);
}

} // namespace FormatToolBars
