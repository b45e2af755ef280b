#include "BackgroundSaver.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

namespace {

// Work that ends sooner than this is not worth a window.
constexpr int kProgressDelayMs = 500;

} // namespace

BackgroundSaver::BackgroundSaver(QWidget &window) : m_window(window)
{
    m_slow = new QTimer(this);
    m_slow->setSingleShot(true);
    m_slow->setInterval(kProgressDelayMs);
    connect(m_slow, &QTimer::timeout, this, [this] { showProgress(Qt::NonModal); });
}

BackgroundSaver::~BackgroundSaver()
{
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundSaver::start(const QString &label, bool showProgress, Work work, Done done)
{
    wait();
    m_busy = true;
    m_label = label;
    m_done = std::move(done);
    m_failure = nullptr;
    m_thread = std::thread([this, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            m_failure = std::current_exception();
        }
        QMetaObject::invokeMethod(this, &BackgroundSaver::finished, Qt::QueuedConnection);
    });
    if (showProgress)
        m_slow->start();
}

void BackgroundSaver::finished()
{
    m_thread.join();
    m_slow->stop();
    if (m_progress)
        m_progress->hide();
    m_busy = false;
    const Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(std::exchange(m_failure, nullptr));
    emit idle();
}

void BackgroundSaver::wait()
{
    if (!m_busy)
        return;
    QEventLoop loop;
    connect(this, &BackgroundSaver::idle, &loop, &QEventLoop::quit);
    QTimer slow;
    slow.setSingleShot(true);
    connect(&slow, &QTimer::timeout, this, [this] { showProgress(Qt::WindowModal); });
    slow.start(m_progress && m_progress->isVisible() ? 0 : kProgressDelayMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void BackgroundSaver::showProgress(Qt::WindowModality modality)
{
    if (!m_busy)
        return;
    if (!m_progress) {
        m_progress = new QProgressDialog(&m_window);
        m_progress->setObjectName(QStringLiteral("dlgSaving"));
        m_progress->setCancelButton(nullptr);
        m_progress->setRange(0, 0);
        m_progress->setMinimumDuration(INT_MAX); // shown here, not by progress updates
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
    }
    m_progress->hide();
    // Beside a window the user goes on working in, the progress window must not take the
    // keyboard: what is typed meanwhile goes to the note, as during an autosave.
    const bool beside = modality == Qt::NonModal;
    m_progress->setAttribute(Qt::WA_ShowWithoutActivating, beside);
    m_progress->setWindowFlag(Qt::WindowDoesNotAcceptFocus, beside);
    m_progress->setWindowModality(modality);
    m_progress->setLabelText(m_label);
    m_progress->show();
}
