#include "NoNoteHint.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

NoNoteHint::NoNoteHint(QAction &add, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("frmNoNoteHint"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 20, 28, 20);
    column->setSpacing(12);

    auto *text = new QLabel(QStringLiteral("Add a note to start writing"));
    text->setObjectName(QStringLiteral("lblNoNoteHint"));
    QFont font = text->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    text->setFont(font);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);

    const QString key = add.shortcut().toString(QKeySequence::NativeText);
    auto *button = new QPushButton(add.icon(), QStringLiteral("Add Note  (%1)").arg(key));
    button->setObjectName(QStringLiteral("btnNoNoteAdd"));
    connect(button, &QPushButton::clicked, &add, &QAction::trigger);
    column->addWidget(button, 0, Qt::AlignHCenter);
}
