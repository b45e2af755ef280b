#pragma once

#include <QWidget>

class QLabel;

// The splash window shown while the program starts: a picture with a status line.
class TfrmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *parent = nullptr);
    void setStatusText(const QString &text);
    QLabel *lblStatusText() const { return m_status; }

private:
    QLabel *m_status;
};
