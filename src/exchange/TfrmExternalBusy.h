#pragma once

#include <QDialog>

class QLabel;

// The small window shown while the note is edited in an outside program: the main window waits
// under it until the user clicks its picture, which closes it with the result Accepted.
class TfrmExternalBusy : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmExternalBusy(QWidget *parent = nullptr);

    QLabel *Image1() const { return m_image; }
    QLabel *Label1() const { return m_label; }

    void Image1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_image;
    QLabel *m_label;
};
