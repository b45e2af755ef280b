#include "TaskNotesEdit.h"

#include <QKeyEvent>
#include <QSignalBlocker>

TaskNotesEdit::TaskNotesEdit(int maxLength, QWidget *parent)
    : QPlainTextEdit(parent), m_maxLength(maxLength)
{
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QPlainTextEdit::textChanged, this, &TaskNotesEdit::cutToMaxLength);
}

void TaskNotesEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore(); // lets a default button or the window have the key
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Typing stops at the limit; a longer paste or text set in code keeps its first characters.
void TaskNotesEdit::cutToMaxLength()
{
    const QString text = toPlainText();
    if (text.size() <= m_maxLength)
        return;
    const QSignalBlocker blocker(this);
    QTextCursor cursor = textCursor();
    const int position = std::min(cursor.position(), m_maxLength);
    setPlainText(text.left(m_maxLength));
    cursor = textCursor();
    cursor.setPosition(position);
    setTextCursor(cursor);
}
