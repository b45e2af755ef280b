#include "ClickableLabel.h"

#include <QMouseEvent>

ClickableLabel::ClickableLabel(const QString &objectName, QWidget *parent) : QLabel(parent)
{
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
}

ClickableLabel *ClickableLabel::link(const QString &objectName, const QString &address,
                                     QWidget *parent)
{
    auto *label = new ClickableLabel(objectName, parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(address);
    label->setToolTip(address);
    QFont font = label->font();
    font.setBold(true);
    font.setItalic(true);
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    return label;
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}
