#pragma once

#include "Dialogs.h"

#include <QStringList>

// Dialogs for tests: records what the program showed instead of opening windows.
class ScriptedDialogs : public Dialogs
{
public:
    void showError(QWidget *, const QString &message) override { errors.append(message); }

    QStringList errors;
};
