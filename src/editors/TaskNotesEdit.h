#pragma once

#include <QPlainTextEdit>

// The task notes box: at most a fixed number of characters, and Enter does not break the line.
class TaskNotesEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TaskNotesEdit(int maxLength, QWidget *parent = nullptr);
    int maxLength() const { return m_maxLength; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void cutToMaxLength();

    int m_maxLength;
};
