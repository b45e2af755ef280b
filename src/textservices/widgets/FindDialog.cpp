/*
 * Builds the find or the replace dialog from one constructor chosen by Kind, and reads and sets
 * its text and options through small accessors. The replace field exists only for the Replace
 * kind, so its two accessors check it for null. The buttons are forwarded as the class's own
 * signals, except Cancel, which rejects the dialog.
 */
#include "FindDialog.h"

#include "RichTextControl.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FindDialog::FindDialog(Kind kind, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_findText(new QLineEdit),
      m_wholeWord(new QCheckBox(tr("Match &whole word only"))),
      m_matchCase(new QCheckBox(tr("Match &case"))), m_up(new QRadioButton(tr("&Up"))),
      m_down(new QRadioButton(tr("&Down")))
{
    // The object names of the dialog and its widgets tell the two kinds apart and let their fields
    // be found by name.
    setObjectName(kind == Find ? QStringLiteral("FindDlg") : QStringLiteral("ReplaceDialog"));
    setWindowTitle(kind == Find ? tr("Find") : tr("Replace"));
    setModal(false);
    m_findText->setObjectName(QStringLiteral("txtFindText"));
    m_wholeWord->setObjectName(QStringLiteral("chkWholeWord"));
    m_matchCase->setObjectName(QStringLiteral("chkMatchCase"));
    // Down is the starting direction; once the layout puts both radio buttons into the direction
    // group box, they exclude each other.
    m_down->setChecked(true);

    auto *fields = new QFormLayout;
    fields->addRow(tr("Fi&nd what:"), m_findText);
    if (kind == Replace) {
        m_replaceText = new QLineEdit;
        m_replaceText->setObjectName(QStringLiteral("txtReplaceText"));
        fields->addRow(tr("Re&place with:"), m_replaceText);
    }
    auto *options = new QHBoxLayout;
    auto *checks = new QVBoxLayout;
    checks->addWidget(m_wholeWord);
    checks->addWidget(m_matchCase);
    checks->addStretch(1);
    options->addLayout(checks);
    // Down searches from the end of the selection, Up from its start.
    auto *direction = new QGroupBox(tr("Direction"));
    auto *directions = new QHBoxLayout(direction);
    directions->addWidget(m_up);
    directions->addWidget(m_down);
    options->addWidget(direction);

    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(options);
    auto *buttons = new QVBoxLayout;
    const auto addButton = [&](const QString &objectName, const QString &caption) {
        auto *button = new QPushButton(caption);
        button->setObjectName(objectName);
        // No button becomes default by taking focus, so Enter in a text field always triggers Find
        // Next, the one default button.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        return button;
    };
    QPushButton *next = addButton(QStringLiteral("btnFindNext"), tr("&Find Next"));
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, &FindDialog::findNext);
    if (kind == Replace) {
        connect(addButton(QStringLiteral("btnReplace"), tr("&Replace")), &QPushButton::clicked,
                this, &FindDialog::replace);
        connect(addButton(QStringLiteral("btnReplaceAll"), tr("Replace &All")),
                &QPushButton::clicked, this, &FindDialog::replaceAll);
    }
    // Cancel only rejects, which hides the modeless dialog; its fields keep their text for the
    // next showing.
    connect(addButton(QStringLiteral("btnCancel"), tr("Cancel")), &QPushButton::clicked, this,
            &QDialog::reject);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
}

QString FindDialog::findText() const
{
    return m_findText->text();
}

void FindDialog::setFindText(const QString &text)
{
    m_findText->setText(text);
}

QString FindDialog::replaceText() const
{
    return m_replaceText ? m_replaceText->text() : QString();
}

void FindDialog::setReplaceText(const QString &text)
{
    // The find dialog has no replace field, so setting its replacement text does nothing.
    if (m_replaceText)
        m_replaceText->setText(text);
}

bool FindDialog::wholeWord() const
{
    return m_wholeWord->isChecked();
}

void FindDialog::setWholeWord(bool on)
{
    m_wholeWord->setChecked(on);
}

bool FindDialog::matchCase() const
{
    return m_matchCase->isChecked();
}

void FindDialog::setMatchCase(bool on)
{
    m_matchCase->setChecked(on);
}

bool FindDialog::searchUp() const
{
    return m_up->isChecked();
}

// Checking one of the exclusive radio buttons unchecks the other, so false checks Down instead of
// merely unchecking Up.
void FindDialog::setSearchUp(bool on)
{
    (on ? m_up : m_down)->setChecked(true);
}

int FindDialog::findOptions() const
{
    // Each option adds its flag bit, and an unchecked one adds 0, so with both unchecked the
    // result is 0.
    return (wholeWord() ? RichTextControl::WholeWord : 0)
        | (matchCase() ? RichTextControl::MatchCase : 0);
}
