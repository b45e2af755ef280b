/*
 * Builds the spell panel's fixed-width column: a close button at the top right, the current word
 * and suggestion fields under their labels, Replace, Ignore, and the suggestion list below them.
 * Every widget gets an object name, and the panel starts hidden.
 */
#include "SpellPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sets the object name and returns the same widget, so that creating and naming fit in one member
// initializer.
template<typename Widget> Widget *named(Widget *widget, const char *objectName)
{
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

} // namespace

SpellPanel::SpellPanel(QWidget *parent)
    : QWidget(parent), btnSpellClose(named(new QToolButton, "btnSpellClose")),
      txtNotFound(named(new QLineEdit, "txtNotFound")),
      txtReplace(named(new QLineEdit, "txtReplace")),
      btnReplace(named(new QPushButton(QStringLiteral("Replace")), "btnReplace")),
      btnIgnore(named(new QPushButton(QStringLiteral("&Ignore")), "btnIgnore")),
      lbSuggest(named(new QListWidget, "lbSuggest"))
{
    setObjectName(QStringLiteral("pnlSpell"));
    setFixedWidth(170);
    btnSpellClose->setText(QStringLiteral("X"));
    btnSpellClose->setAutoRaise(true);
    btnIgnore->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(3);
    auto *top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(btnSpellClose);
    layout->addLayout(top);
    for (const auto &[caption, edit] :
         {std::pair {"Current Word", txtNotFound}, std::pair {"Suggestion", txtReplace}}) {
        auto *label = new QLabel(QString::fromLatin1(caption));
        // The buddy ties each label to the field below it.
        label->setBuddy(edit);
        layout->addWidget(label);
        layout->addWidget(edit);
    }
    layout->addWidget(btnReplace);
    layout->addWidget(btnIgnore);
    // With stretch factor 1, the suggestion list takes all the height left over.
    layout->addWidget(lbSuggest, 1);
    hide();
}
