#pragma once

#include <QDialog>

class QToolButton;

// The small chooser under the New button: a blank notebook, one made from a template, or
// nothing (the third button, or Escape).
class TfrmNewSelector : public QDialog
{
    Q_OBJECT
public:
    enum Choice { Blank = 1, FromTemplate = 2 };

    explicit TfrmNewSelector(QWidget *parent = nullptr);

    void btnBlankClick();
    void btnBlank1Click();
    void BitBtn1Click();

    QToolButton *btnBlank() const { return m_btnBlank; }
    QToolButton *btnBlank1() const { return m_btnBlank1; }
    QToolButton *BitBtn1() const { return m_bitBtn1; }

    int FChoice = 0;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QToolButton *m_btnBlank;
    QToolButton *m_btnBlank1;
    QToolButton *m_bitBtn1;
};
