#include "ProgressTask.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

bool runWithProgress(QWidget *parent, const QString &label,
                     const std::function<void(const ExportProgress &)> &work)
{
    std::atomic<bool> cancel(false);
    std::exception_ptr failure;
    bool cancelled = false;
    QProgressDialog dialog(label, QStringLiteral("Cancel"), 0, 100, parent);
    dialog.setObjectName(QStringLiteral("dlgProgress"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(300);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    QObject::connect(&dialog, &QProgressDialog::canceled, [&cancel] { cancel = true; });
    QEventLoop loop;
    QPointer<QProgressDialog> shown(&dialog);
    ExportProgress progress;
    progress.cancel = &cancel;
    progress.step = [&](int done, int total) {
        QMetaObject::invokeMethod(
            &dialog,
            [shown, done, total] {
                if (shown) {
                    shown->setMaximum(std::max(0, total)); // 0: no total known, a busy bar
                    shown->setValue(total > 0 ? done : 0);
                }
            },
            Qt::QueuedConnection);
    };
    std::thread worker([&] {
        try {
            work(progress);
        } catch (const ExportCancelled &) {
            cancelled = true;
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
    return !cancelled;
}
