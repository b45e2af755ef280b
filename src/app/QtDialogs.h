#pragma once

#include "Dialogs.h"

// The real dialogs, shown with Qt.
class QtDialogs : public Dialogs
{
public:
    void showError(QWidget *parent, const QString &message) override;
    void showMessage(QWidget *parent, const QString &message) override;
    bool askYesNo(QWidget *parent, const QString &question) override;
    Answer askYesNoCancel(QWidget *parent, const QString &question) override;
    QString inputBox(QWidget *parent, const QString &prompt, const QString &defaultText) override;
    QString openFileName(QWidget *parent, const QString &title, const QString &filter) override;
    QString existingFolder(QWidget *parent, const QString &title) override;
    QString saveFileName(QWidget *parent, const QString &title, const QString &filter,
                         const QString &defaultSuffix) override;
    int chooseIcon(QWidget *parent) override;
    std::optional<FontChoice> chooseFont(QWidget *parent, const QString &title,
                                         const FontChoice &initial) override;
    QColor chooseColor(QWidget *parent, const QColor &initial) override;
    int execDialog(QDialog &dialog) override;
};
