#pragma once

#include <QLabel>

// A label that acts on a click with the left mouse button, with the hand cursor. As a link
// (link()) it shows its address in blue, bold, italic and underlined and keeps the address in
// its tool tip.
class ClickableLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickableLabel(const QString &objectName, QWidget *parent = nullptr);

    static ClickableLabel *link(const QString &objectName, const QString &address,
                                QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
