#include "TfrmNewSelector.h"

#include "ToolIcons.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

QToolButton *pictureButton(const QString &objectName, const QString &hint, const QString &icon)
{
    auto *button = new QToolButton;
    button->setObjectName(objectName);
    button->setToolTip(hint);
    button->setIcon(ToolIcons::icon(icon));
    button->setIconSize(QSize(48, 48));
    button->setFixedSize(64, 64);
    return button;
}

} // namespace

TfrmNewSelector::TfrmNewSelector(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_btnBlank(pictureButton(QStringLiteral("btnBlank"), QStringLiteral("Blank notebook"),
                               QStringLiteral("document-new"))),
      m_btnBlank1(
          pictureButton(QStringLiteral("btnBlank1"), QStringLiteral("Notebook from a template"),
                        QStringLiteral("x-office-document-template|text-x-generic-template"))),
      m_bitBtn1(pictureButton(QStringLiteral("BitBtn1"), QStringLiteral("Cancel"),
                              QStringLiteral("dialog-cancel|process-stop|window-close")))
{
    setObjectName(QStringLiteral("frmNewSelector"));
    setFixedSize(192, 66);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 1, 0, 1);
    row->setSpacing(0);
    for (QToolButton *button : {m_btnBlank, m_btnBlank1, m_bitBtn1})
        row->addWidget(button);
    connect(m_btnBlank, &QToolButton::clicked, this, &TfrmNewSelector::btnBlankClick);
    connect(m_btnBlank1, &QToolButton::clicked, this, &TfrmNewSelector::btnBlank1Click);
    connect(m_bitBtn1, &QToolButton::clicked, this, &TfrmNewSelector::BitBtn1Click);
}

void TfrmNewSelector::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_bitBtn1->setFocus();
}

void TfrmNewSelector::btnBlankClick()
{
    FChoice = Blank;
    accept();
}

void TfrmNewSelector::btnBlank1Click()
{
    FChoice = FromTemplate;
    accept();
}

void TfrmNewSelector::BitBtn1Click()
{
    reject();
}
