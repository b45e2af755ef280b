#pragma once

#include "ExportNote.h"

#include <QString>

#include <functional>

class QWidget;

// Runs long work on a worker thread behind a progress window with a Cancel button; the window
// stays painted and the rest of it takes no input meanwhile. Returns false when the user
// cancelled (work stopped with ExportCancelled); any other exception of work is rethrown here.
bool runWithProgress(QWidget *parent, const QString &label,
                     const std::function<void(const ExportProgress &)> &work);
