#pragma once

#include <QString>

#include <functional>
#include <stop_token>

class QWidget;

// Runs work on a worker thread while the window stays painted; when it takes longer than half
// a second a progress window with label shows that the program is busy. User input waits until
// the work is done. An exception thrown by work is rethrown here.
void runInBackground(QWidget *parent, const QString &label, const std::function<void()> &work);

// The same with a Cancel button on the progress window. Cancel requests the stop token that work
// is given, and work throws Cancelled at its next check. Throws Cancelled whenever the user
// pressed Cancel, also when work finished anyway. Until the work is done, user input reaches
// only the progress window.
void runCancellable(QWidget *parent, const QString &label,
                    const std::function<void(std::stop_token)> &work);
