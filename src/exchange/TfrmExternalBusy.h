#pragma once

#include <QDialog>

class ClickableLabel;
class QLabel;

// The small window shown while the note is edited in an outside program: the main window waits
// under it until the user clicks its picture, which closes it with the result Accepted.
class TfrmExternalBusy : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmExternalBusy(QWidget *parent = nullptr);

    ClickableLabel *Image1() const { return m_image; }
    QLabel *Label1() const { return m_label; }

    void Image1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    ClickableLabel *m_image;
    QLabel *m_label;
};
