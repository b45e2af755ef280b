#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

class QDialog;
class QWidget;

// What the font dialog gives back.
struct FontChoice
{
    QFont font; // family, point size, bold, italic, underline, strike-out
    QColor color;
};

// Every modal interaction of the program goes through this interface, so that tests answer from
// a script instead of waiting on a real window. Captions are the product caption unless given.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // The application's error message box.
    virtual void showError(QWidget *parent, const QString &message) = 0;
    // A message with an OK button.
    virtual void showMessage(QWidget *parent, const QString &message) = 0;
    // A Yes/No question with the question icon; true for Yes.
    virtual bool askYesNo(QWidget *parent, const QString &question) = 0;
    // A question with a button for each answer, the first one the default; the index of the
    // answer chosen, or -1 when the box was closed without one.
    virtual int askChoice(QWidget *parent, const QString &question, const QStringList &answers) = 0;
    // A one-line input box; returns defaultText when the user cancels.
    virtual QString inputBox(QWidget *parent, const QString &prompt, const QString &defaultText) = 0;
    // File dialogs; an empty string when the user cancels. filter uses Qt's "Name (*.ext)" form.
    virtual QString openFileName(QWidget *parent, const QString &title, const QString &filter) = 0;
    virtual QString saveFileName(QWidget *parent, const QString &title, const QString &filter,
                                 const QString &defaultSuffix) = 0;
    // The tree icon picker; the chosen icon index, or -1 when it was closed without a choice.
    virtual int chooseIcon(QWidget *parent) = 0;
    // The font dialog with the given title, preset; none when the user cancels.
    virtual std::optional<FontChoice> chooseFont(QWidget *parent, const QString &title,
                                                 const FontChoice &initial) = 0;
    // The colour dialog; an invalid colour when the user cancels.
    virtual QColor chooseColor(QWidget *parent, const QColor &initial) = 0;
    // A dialog window of the program's own, shown modally; its result code (QDialog::Accepted,
    // QDialog::Rejected or what the dialog passed to done()).
    virtual int execDialog(QDialog &dialog) = 0;
};

inline const QString kProductCaption = QStringLiteral("Mindquill v2.0 - Prime");
