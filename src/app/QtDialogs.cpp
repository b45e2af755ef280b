#include "QtDialogs.h"

#include "TfrmIcons.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

void QtDialogs::showError(QWidget *parent, const QString &message)
{
    QMessageBox::critical(parent, kProductCaption, message);
}

void QtDialogs::showMessage(QWidget *parent, const QString &message)
{
    QMessageBox::information(parent, kProductCaption, message);
}

bool QtDialogs::askYesNo(QWidget *parent, const QString &question)
{
    return QMessageBox::question(parent, kProductCaption, question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

std::unique_ptr<QMessageBox> QtDialogs::choiceBox(QWidget *parent, const QString &question,
                                                  const QStringList &answers)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, kProductCaption, question,
                                             QMessageBox::NoButton, parent);
    for (const QString &answer : answers) {
        QPushButton *button = box->addButton(answer, QMessageBox::AcceptRole);
        if (!box->defaultButton())
            box->setDefaultButton(button);
    }
    return box;
}

int QtDialogs::askChoice(QWidget *parent, const QString &question, const QStringList &answers)
{
    const std::unique_ptr<QMessageBox> box = choiceBox(parent, question, answers);
    box->exec();
    const QAbstractButton *clicked = box->clickedButton();
    return clicked ? int(answers.indexOf(clicked->text())) : -1;
}

QString QtDialogs::inputBox(QWidget *parent, const QString &prompt, const QString &defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, kProductCaption, prompt, QLineEdit::Normal,
                                               defaultText, &ok);
    return ok ? text : defaultText;
}

QString QtDialogs::openFileName(QWidget *parent, const QString &title, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

QString QtDialogs::saveFileName(QWidget *parent, const QString &title, const QString &filter,
                                const QString &defaultSuffix)
{
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

int QtDialogs::chooseIcon(QWidget *parent)
{
    TfrmIcons picker(parent);
    if (picker.exec() != QDialog::Accepted)
        return -1;
    return picker.selectedIconIndex();
}

std::optional<FontChoice> QtDialogs::chooseFont(QWidget *parent, const QString &title,
                                                const FontChoice &initial)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial.font, parent, title);
    if (!ok)
        return std::nullopt;
    // Qt's font dialog has no colour: the text keeps the colour it had.
    return FontChoice {font, initial.color};
}

QColor QtDialogs::chooseColor(QWidget *parent, const QColor &initial)
{
    return QColorDialog::getColor(initial, parent);
}

int QtDialogs::execDialog(QDialog &dialog)
{
    return dialog.exec();
}
