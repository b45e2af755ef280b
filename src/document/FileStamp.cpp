#include "FileStamp.h"

#include "FileIO.h"
#include "NotebookContainer.h"

#include <QFileInfo>

FileStamp FileStamp::peek(const QString &path)
{
    const QFileInfo info(path);
    FileStamp stamp;
    stamp.path = path;
    if (!info.isFile())
        return stamp;
    stamp.size = info.size();
    stamp.modified = info.lastModified();
    return stamp;
}

FileStamp FileStamp::read(const QString &path)
{
    FileStamp stamp = peek(path);
    if (stamp.exists())
        stamp.hash = NotebookContainer::Packer::contentHash(FileIO::readAll(path));
    return stamp;
}
