#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A named pipe, for tests of code that must refuse one rather than wait on it. Should the code
// under test open it for reading anyway, a watchdog opens the writing end after a while and
// closes it, so that the reader sees the end of the file and the test fails instead of hanging.
class Fifo
{
public:
    explicit Fifo(const QString &path,
                  std::chrono::milliseconds patience = std::chrono::seconds(10))
        : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        m_watchdog = std::thread([this, patience] {
            std::unique_lock lock(m_mutex);
            while (!m_stop) {
                if (m_wake.wait_for(lock, patience, [this] { return m_stop; }))
                    break;
                // Succeeds only while somebody has the pipe open for reading.
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_unblocked = true;
                    ::close(fd);
                }
            }
        });
    }
    ~Fifo()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_watchdog.join();
        ::unlink(m_path.constData());
    }
    Fifo(const Fifo &) = delete;
    Fifo &operator=(const Fifo &) = delete;

    bool isMade() const { return m_made; }
    // Whether a reader was found waiting on the pipe.
    bool hadToUnblock() const { return m_unblocked; }

private:
    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_unblocked = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_watchdog;
};
