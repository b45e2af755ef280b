#include "FileIO.h"

#include "AtomicFile.h"
#include "InputFile.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace FileIO {

// Only regular files are read: a pipe or a device named as a file to open or import is refused
// before a byte is read.
QByteArray readAll(const QString &path)
{
    return InputFile::readWhole(path);
}

void writeAtomically(const QString &path, const QByteArray &bytes)
{
    AtomicFile file(path);
    file.write(bytes);
    file.commit();
}

bool copyFile(const QString &from, const QString &to)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out
        = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    const bool cloned = ::ioctl(out, FICLONE, in) == 0;
    ::close(in);
    ::close(out);
    if (cloned)
        return true;
    QFile::remove(to);
    if (QFile::copy(from, to))
        return true;
    QFile::remove(to);
    return false;
}

} // namespace FileIO
