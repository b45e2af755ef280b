#include "FileStamp.h"

#include "FileIO.h"
#include "NotebookContainer.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

FileStamp FileStamp::peek(const QString &path)
{
    const QFileInfo info(path);
    FileStamp stamp;
    stamp.path = path;
    if (!info.isFile())
        return stamp;
    stamp.size = info.size();
    stamp.modified = info.lastModified();
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        stamp.inode = quint64(status.st_ino);
    return stamp;
}

FileStamp FileStamp::read(const QString &path)
{
    FileStamp stamp = peek(path);
    if (stamp.exists())
        stamp.hash = NotebookContainer::Packer::contentHash(FileIO::readAll(path));
    return stamp;
}
