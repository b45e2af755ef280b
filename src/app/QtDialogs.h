#pragma once

#include "Dialogs.h"

#include <memory>

class QMessageBox;

// The real dialogs, shown with Qt.
class QtDialogs : public Dialogs
{
public:
    void showError(QWidget *parent, const QString &message) override;
    void showMessage(QWidget *parent, const QString &message) override;
    bool askYesNo(QWidget *parent, const QString &question) override;
    int askChoice(QWidget *parent, const QString &question, const QStringList &answers) override;
    QString inputBox(QWidget *parent, const QString &prompt, const QString &defaultText) override;
    QString openFileName(QWidget *parent, const QString &title, const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &title, const QString &filter,
                         const QString &defaultSuffix) override;
    int chooseIcon(QWidget *parent) override;
    // The box askChoice shows: the question icon, a button per answer, the first the default.
    static std::unique_ptr<QMessageBox> choiceBox(QWidget *parent, const QString &question,
                                                  const QStringList &answers);
    std::optional<FontChoice> chooseFont(QWidget *parent, const QString &title,
                                         const FontChoice &initial) override;
    QColor chooseColor(QWidget *parent, const QColor &initial) override;
    int execDialog(QDialog &dialog) override;
};
