#include "TfrmStyleEdit.h"

#include "ColorButton.h"
#include "Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QSpinBox *spinEdit(const QString &objectName, int minimum, int maximum)
{
    auto *edit = new QSpinBox;
    edit->setObjectName(objectName);
    edit->setRange(minimum, maximum);
    return edit;
}

QCheckBox *checkBox(const QString &objectName, const QString &caption)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(objectName);
    return box;
}

ColorButton *colorButton(const QString &objectName, const QColor &color, Dialogs &dialogs)
{
    auto *button = new ColorButton;
    button->setObjectName(objectName);
    button->setColor(color);
    button->setIconSize(QSize(40, 18));
    button->setColorAsker([&dialogs](QWidget *parent, const QColor &current) {
        return dialogs.chooseColor(parent, current);
    });
    return button;
}

} // namespace

TfrmStyleEdit::TfrmStyleEdit(Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_txtName(new QLineEdit), m_cboFontName(new QComboBox),
      m_seFontSize(spinEdit(QStringLiteral("seFontSize"), 1, 1638)),
      m_chkBold(checkBox(QStringLiteral("chkBold"), QStringLiteral("&Bold"))),
      m_chkItalic(checkBox(QStringLiteral("chkItalic"), QStringLiteral("&Italic"))),
      m_chkUnderline(checkBox(QStringLiteral("chkUnderline"), QStringLiteral("Underline"))),
      m_chkBullets(checkBox(QStringLiteral("chkBullets"), QStringLiteral("Bullets"))),
      m_cboAlign(new QComboBox),
      m_seFirstIndent(spinEdit(QStringLiteral("seFirstIndent"), -1000, 1000)),
      m_seLeftIndent(spinEdit(QStringLiteral("seLeftIndent"), -1000, 1000)),
      m_cbBackColor(colorButton(QStringLiteral("cbBackColor"), Qt::white, dialogs)),
      m_cbForeColor(colorButton(QStringLiteral("cbForeColor"), Qt::black, dialogs)),
      m_ok(new QPushButton(QStringLiteral("&OK"))),
      m_close(new QPushButton(QStringLiteral("&Close")))
{
    setObjectName(QStringLiteral("frmStyleEdit"));
    setWindowTitle(QStringLiteral("Add Style"));
    setFixedSize(307, 295);

    m_txtName->setObjectName(QStringLiteral("txtName"));
    m_cboFontName->setObjectName(QStringLiteral("cboFontName"));
    m_cboFontName->setEditable(true);
    m_cboFontName->setInsertPolicy(QComboBox::NoInsert);
    m_cboFontName->addItems(QFontDatabase::families());
    m_cboAlign->setObjectName(QStringLiteral("cboAlign"));
    m_cboAlign->addItems({QStringLiteral("Left"), QStringLiteral("Centered"),
                          QStringLiteral("Right"), QStringLiteral("Justify")});
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    m_ok->setDefault(true);
    m_close->setObjectName(QStringLiteral("BitBtn2"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Name"), m_txtName);
    form->addRow(QStringLiteral("Font Name"), m_cboFontName);
    form->addRow(QStringLiteral("Font Size"), m_seFontSize);
    auto *checks = new QHBoxLayout;
    for (QCheckBox *box : {m_chkBold, m_chkItalic, m_chkUnderline, m_chkBullets})
        checks->addWidget(box);
    form->addRow(checks);
    form->addRow(QStringLiteral("Align:"), m_cboAlign);
    form->addRow(QStringLiteral("First Indent:"), m_seFirstIndent);
    form->addRow(QStringLiteral("Left Indent:"), m_seLeftIndent);
    auto *colors = new QHBoxLayout;
    colors->addWidget(new QLabel(QStringLiteral("Background")));
    colors->addWidget(m_cbBackColor);
    colors->addStretch();
    colors->addWidget(new QLabel(QStringLiteral("Foreground")));
    colors->addWidget(m_cbForeColor);
    form->addRow(colors);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_close);
    auto *column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addStretch();
    column->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &TfrmStyleEdit::BitBtn1Click);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmStyleEdit::setStyle(const ParagraphStyle &style)
{
    m_cboFontName->setEditText(style.fontName);
    m_seFontSize->setValue(style.fontSize);
    m_chkBold->setChecked(style.bold);
    m_chkItalic->setChecked(style.italic);
    m_chkUnderline->setChecked(style.underline);
    m_chkBullets->setChecked(style.bullets);
    m_seFirstIndent->setValue(style.firstIndent);
    m_seLeftIndent->setValue(style.leftIndent);
    m_cbBackColor->setColor(style.back);
    m_cbForeColor->setColor(style.fore);
    m_cboAlign->setCurrentIndex(style.align);
}

ParagraphStyle TfrmStyleEdit::style() const
{
    ParagraphStyle style;
    style.fontName = m_cboFontName->currentText();
    style.fontSize = m_seFontSize->value();
    style.fore = m_cbForeColor->color();
    style.back = m_cbBackColor->color();
    style.align = m_cboAlign->currentIndex();
    style.bold = m_chkBold->isChecked();
    style.italic = m_chkItalic->isChecked();
    style.underline = m_chkUnderline->isChecked();
    style.bullets = m_chkBullets->isChecked();
    style.firstIndent = m_seFirstIndent->value();
    style.leftIndent = m_seLeftIndent->value();
    return style;
}

QString TfrmStyleEdit::styleName() const
{
    return m_txtName->text().trimmed();
}

void TfrmStyleEdit::BitBtn1Click()
{
    if (const QString problem = StyleSettings::nameProblem(styleName()); !problem.isEmpty()) {
        m_dialogs.showMessage(this, problem);
        m_txtName->setFocus();
        return;
    }
    accept();
}
