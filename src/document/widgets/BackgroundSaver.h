#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <thread>

class QProgressDialog;
class QTimer;
class QWidget;

// Writes notebooks on a worker thread, one at a time, while the window stays usable. The work
// gets everything it needs when it starts (a snapshot, a file name); what it finds out comes back
// on the window's thread through its done handler.
class BackgroundSaver : public QObject
{
    Q_OBJECT
public:
    using Work = std::function<void()>;
    using Done = std::function<void(std::exception_ptr failure)>;

    explicit BackgroundSaver(QWidget &window);
    ~BackgroundSaver() override;

    // Runs work on the worker thread; work still running is waited for first. done runs on the
    // window's thread with the work's exception, or null when it succeeded. A progress window with
    // label appears when the work outlasts half a second and showProgress is set.
    void start(const QString &label, bool showProgress, Work work, Done done);
    // Returns once the running work and its done handler have finished. The window is painted
    // meanwhile, user input waits; after half a second a progress window says why.
    void wait();
    bool busy() const { return m_busy; }

signals:
    void idle();

private:
    void finished();
    void showProgress(Qt::WindowModality modality);

    QWidget &m_window;
    std::thread m_thread;
    Done m_done;
    std::exception_ptr m_failure;
    QString m_label;
    bool m_busy = false;
    QProgressDialog *m_progress = nullptr;
    QTimer *m_slow = nullptr;
};
