#pragma once

#include <QString>

class QWidget;

// Every modal interaction of the program goes through this interface, so that tests can answer
// from a script instead of waiting on a real window.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // The application's error message box.
    virtual void showError(QWidget *parent, const QString &message) = 0;
};

// The real dialogs, shown with Qt.
class QtDialogs : public Dialogs
{
public:
    void showError(QWidget *parent, const QString &message) override;
};
