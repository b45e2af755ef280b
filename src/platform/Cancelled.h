#pragma once

#include "AppError.h"

// Thrown by long work when the user pressed Cancel. Whoever offered the Cancel button catches it
// and carries on as if the command had not been given.
class Cancelled : public AppError
{
public:
    Cancelled() : AppError(QStringLiteral("Cancelled.")) { }
};
