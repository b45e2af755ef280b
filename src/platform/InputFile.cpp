#include "InputFile.h"

#include "AppError.h"
#include "Cancelled.h"
#include "LargeBuffers.h"
#include "SystemError.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Large files are read in parts of this size, so that a Cancel is seen within a fraction of a
// second even on a slow disk.
constexpr qsizetype kPartBytes = qsizetype(16) << 20;

} // namespace

InputFile::InputFile(const QString &path) : m_path(path)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer, maybe for ever.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        fail(systemErrorText(errno));
    struct stat info = {};
    if (::fstat(m_fd, &info) != 0)
        fail(systemErrorText(errno));
    if (S_ISDIR(info.st_mode))
        fail(QStringLiteral("it is a folder, not a file"));
    if (!S_ISREG(info.st_mode))
        fail(QStringLiteral("it is not a regular file but a device, pipe or socket"));
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags == -1 || ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK) == -1)
        fail(systemErrorText(errno));
    m_size = qint64(info.st_size);
}

InputFile::~InputFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qsizetype InputFile::read(char *into, qsizetype count)
{
    count = qsizetype(std::min<qint64>(count, m_size - m_position));
    qsizetype done = 0;
    while (done < count) {
        const ssize_t got = ::read(m_fd, into + done, size_t(count - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail(systemErrorText(errno));
        if (got == 0) // the file was cut while we read it
            break;
        done += got;
    }
    m_position += done;
    return done;
}

QByteArray InputFile::readWhole(const QString &path, qint64 maxBytes)
{
    InputFile file(path);
    if (maxBytes >= 0 && file.size() > maxBytes)
        file.fail(QStringLiteral("it holds %1 bytes, more than the %2 such a file may have")
                      .arg(file.size())
                      .arg(maxBytes));
    QByteArray bytes;
    file.readRest(bytes);
    return bytes;
}

void InputFile::readRest(QByteArray &bytes, std::stop_token stop)
{
    const qsizetype start = bytes.size();
    const qint64 rest = m_size - m_position;
    if (rest > qint64(std::numeric_limits<qsizetype>::max()) - start)
        fail(QStringLiteral("it is too large to be read"));
    bytes.resize(start + qsizetype(rest));
    LargeBuffers::adviseHugePages(bytes.data(), bytes.size());
    qsizetype filled = start;
    while (filled < bytes.size()) {
        if (stop.stop_requested())
            throw Cancelled();
        const qsizetype got
            = read(bytes.data() + filled, std::min(kPartBytes, bytes.size() - filled));
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(filled);
}

void InputFile::fail(const QString &reason)
{
    // Also called from the constructor, where no destructor would close the file.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    throw AppError(
        QStringLiteral("Cannot read \"%1\": %2.").arg(QDir::toNativeSeparators(m_path), reason));
}
