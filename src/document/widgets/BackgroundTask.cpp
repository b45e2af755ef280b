#include "BackgroundTask.h"

#include "Cancelled.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <QWindow>

#include <exception>
#include <thread>

namespace {

constexpr int kQuietMs = 500; // work done sooner shows no progress window

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// Keeps user input (and the window's close button) away from everything but the progress
// window while work runs, so that its Cancel button answers and nothing else changes under the
// work's feet.
class InputGate : public QObject
{
public:
    explicit InputGate(QProgressDialog &open) : m_open(open) { qApp->installEventFilter(this); }
    ~InputGate() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isUserInput(event->type()))
            return false;
        if (watched == m_open.windowHandle())
            return false;
        const auto *widget = qobject_cast<const QWidget *>(watched);
        return !(widget && (widget == &m_open || m_open.isAncestorOf(widget)));
    }

private:
    QProgressDialog &m_open;
};

void run(QWidget *parent, const QString &label, const std::function<void(std::stop_token)> &work,
         bool cancellable)
{
    std::stop_source stop;
    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            work(stop.get_token());
        } catch (...) {
            failure = std::current_exception();
        }
        // Delivered once the loop runs, so an early finish cannot be missed.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    QProgressDialog progress(parent);
    progress.setLabelText(label);
    if (!cancellable)
        progress.setCancelButton(nullptr);
    progress.setRange(0, 0);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(INT_MAX); // shown by the timer below, not by progress updates
    progress.hide();
    QObject::connect(&progress, &QProgressDialog::canceled, &progress,
                     [&] { stop.request_stop(); });
    QTimer slow;
    slow.setSingleShot(true);
    QObject::connect(&slow, &QTimer::timeout, &progress, &QProgressDialog::show);
    slow.start(kQuietMs);
    if (cancellable) {
        const InputGate gate(progress);
        loop.exec();
    } else {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    worker.join();
    if (stop.stop_requested())
        throw Cancelled();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

void runInBackground(QWidget *parent, const QString &label, const std::function<void()> &work)
{
    run(
        parent, label, [&](std::stop_token) { work(); }, false);
}

void runCancellable(QWidget *parent, const QString &label,
                    const std::function<void(std::stop_token)> &work)
{
    run(parent, label, work, true);
}
