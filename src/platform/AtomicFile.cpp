#include "AtomicFile.h"

#include "AppError.h"
#include "SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Names of the new file: the target's name behind a dot, so that it is hidden and recognisable,
// and a random part. The target's name is cut where the whole would pass the usual limit of
// 255 bytes for a name.
constexpr qsizetype kMaxNameBytes = 255;
constexpr qsizetype kRandomPartBytes = 8;
constexpr int kNameAttempts = 100;

QByteArray temporaryName(const QByteArray &folder, const QByteArray &name)
{
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QByteArray random(kRandomPartBytes, Qt::Uninitialized);
    for (char &c : random)
        c = digits[QRandomGenerator::global()->bounded(int(sizeof digits - 1))];
    const QByteArray suffix = '.' + random + ".part";
    return folder + "/." + name.first(std::min(name.size(), kMaxNameBytes - 1 - suffix.size()))
        + suffix;
}

// A file system that cannot sync at all says so with these; the data is written all the same.
bool syncIsUnsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

} // namespace

AtomicFile::AtomicFile(const QString &path) : m_path(path)
{
    if (path.isEmpty())
        throw AppError(QStringLiteral("Cannot create the file: no file name was given."));
    // A link is followed to the file it names, so that the link itself stays in place.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    const QFileInfo target(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
    m_target = QFile::encodeName(target.absoluteFilePath());

    struct stat existing = {};
    if (::stat(m_target.constData(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            fail(QStringLiteral("a folder of that name is in the way"));
        if (!S_ISREG(existing.st_mode))
            fail(QStringLiteral("it is not a regular file but a device, pipe or socket"));
        m_targetExists = true;
        // A read-only file is the user's word that it is not to be replaced, also for root,
        // whom the system would let write.
        if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            fail(QStringLiteral("the file is read-only"));
        if (::access(m_target.constData(), W_OK) != 0)
            failWithErrno(errno);
    } else if (errno != ENOENT) {
        failWithErrno(errno);
    }

    const QByteArray folder = QFile::encodeName(target.absolutePath());
    const QByteArray name = QFile::encodeName(target.fileName());
    for (int attempt = 0; attempt < kNameAttempts && m_fd < 0; ++attempt) {
        const QByteArray candidate = temporaryName(folder, name);
        // The mode is the one a new file gets (the umask applies); a replaced file's is set below.
        m_fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            m_temporary = candidate;
        else if (errno != EEXIST)
            failWithErrno(errno);
    }
    if (m_fd < 0)
        failWithErrno(EEXIST);
    // The replaced file's mode is kept where the file system allows; some (FAT on a memory
    // stick) refuse, and the file is still worth saving.
    if (m_targetExists)
        (void)::fchmod(m_fd, existing.st_mode & 07777);
}

int AtomicFile::removeAbandoned(const QString &path)
{
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    const QStringList leftovers = folder.entryList(
        {u'.' + target.fileName() + QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
    if (leftovers.isEmpty())
        return 0;
    // A file some process has open may be another copy of the program saving right now.
    QSet<QString> open;
    const QDir processes(QStringLiteral("/proc"));
    for (const QString &pid : processes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir fds(processes.filePath(pid + QStringLiteral("/fd")));
        for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
            open.insert(fd.symLinkTarget());
    }
    int removed = 0;
    for (const QString &name : leftovers) {
        const QString file = folder.absoluteFilePath(name);
        if (!open.contains(file) && QFile::remove(file))
            ++removed;
    }
    return removed;
}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::write(QByteArrayView bytes)
{
    if (m_fd < 0)
        fail(QStringLiteral("the file is not open for writing"));
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            failWithErrno(errno);
        }
        data += written;
        left -= written;
    }
}

void AtomicFile::commit()
{
    if (m_fd < 0)
        fail(QStringLiteral("the file is not open for writing"));
    // Some file systems (network ones, or those that place blocks late) report a full disk only
    // here: the rename waits until the data is known to be on disk.
    if (::fsync(m_fd) != 0 && !syncIsUnsupported(errno))
        failWithErrno(errno);
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        failWithErrno(errno);
    if (::rename(m_temporary.constData(), m_target.constData()) != 0)
        failWithErrno(errno);
    m_temporary.clear();

    // The rename itself reaches the disk with the folder. The new file is in place whatever
    // this gives: some file systems refuse to sync a folder, and nothing would be gained by
    // calling the save failed.
    const QByteArray folder
        = QFile::encodeName(QFileInfo(QFile::decodeName(m_target)).absolutePath());
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

void AtomicFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

void AtomicFile::fail(const QString &reason)
{
    discard();
    QString message
        = QStringLiteral("Cannot write \"%1\": %2.").arg(QDir::toNativeSeparators(m_path), reason);
    if (m_targetExists)
        message += QStringLiteral(" The file on disk was left as it was.");
    throw AppError(message);
}

void AtomicFile::failWithErrno(int error)
{
    fail(systemErrorText(error));
}
