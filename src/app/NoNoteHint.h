#pragma once

#include <QFrame>

class QAction;

// Shown over the editor pages while no note is on show: the pages are read-only then, and the
// hint tells how to start, with a button that runs the tree's Add command.
class NoNoteHint : public QFrame
{
    Q_OBJECT
public:
    explicit NoNoteHint(QAction &add, QWidget *parent = nullptr);
};
