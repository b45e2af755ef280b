#pragma once

#include <QDir>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// A small file system of the test's own (tmpfs), to make a disk full or read-only on purpose.
// Mounting needs root (CI runs as root); whyNotMounted() tells a skipped test what was missing.
class TmpfsMount
{
public:
    explicit TmpfsMount(qint64 bytes)
    {
        if (!m_dir.isValid()) {
            m_whyNot = QStringLiteral("no temporary folder to mount on");
            return;
        }
        m_options = QByteArray("size=") + QByteArray::number(bytes) + ",mode=0755";
        if (::mount("tmpfs", m_dir.path().toLocal8Bit().constData(), "tmpfs", 0,
                    m_options.constData())
            != 0) {
            m_whyNot = QStringLiteral("mounting a tmpfs needs root (CI runs the tests as root): ")
                + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_mounted = true;
    }
    ~TmpfsMount()
    {
        if (m_fillerFd >= 0)
            ::close(m_fillerFd);
        if (m_mounted)
            ::umount2(m_dir.path().toLocal8Bit().constData(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool isMounted() const { return m_mounted; }
    QString whyNotMounted() const { return m_whyNot; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Takes all free space but `leaveFree` bytes (rounded up to whole pages) with a filler file,
    // so that the next larger write fails with ENOSPC. Returns false when that did not work.
    bool fill(qint64 leaveFree = 0)
    {
        m_fillerFd = ::open(filePath(QStringLiteral(".filler")).toLocal8Bit().constData(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (m_fillerFd < 0)
            return false;
        const QByteArray block(4096, 'f');
        qint64 size = 0;
        for (;;) {
            const ssize_t written = ::write(m_fillerFd, block.constData(), size_t(block.size()));
            if (written <= 0)
                break;
            size += written;
        }
        if (errno != ENOSPC)
            return false;
        const qint64 page = ::sysconf(_SC_PAGESIZE);
        const qint64 freed = (leaveFree + page - 1) / page * page;
        return ::ftruncate(m_fillerFd, std::max<qint64>(0, size - freed)) == 0;
    }
    // Gives the filler's space back.
    void unfill()
    {
        if (m_fillerFd >= 0 && ::ftruncate(m_fillerFd, 0) != 0)
            ::perror("ftruncate");
    }
    bool setReadOnly(bool readOnly)
    {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount("tmpfs", m_dir.path().toLocal8Bit().constData(), "tmpfs", flags,
                       m_options.constData())
            == 0;
    }
    // The folder's entries other than the filler, to see that nothing was left behind.
    QStringList entries() const
    {
        QStringList names = QDir(path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                   | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral(".filler"));
        return names;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_options;
    QString m_whyNot;
    bool m_mounted = false;
    int m_fillerFd = -1;
};
