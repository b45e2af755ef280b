#pragma once

#include <QString>

#include <functional>

class QWidget;

// Runs work on a worker thread while the window stays painted; when it takes longer than half
// a second a progress window with label shows that the program is busy. User input waits until
// the work is done. An exception thrown by work is rethrown here.
void runInBackground(QWidget *parent, const QString &label, const std::function<void()> &work);
