#pragma once

#include <QDateTime>
#include <QString>

// What is remembered of a notebook file to notice later that something else changed it: size,
// modification time and inode, which are cheap to read, and a hash of the content, which tells a
// real change from a sync tool that only touched the time. Size and time alone miss a file
// replaced by another of the same size written within the same clock tick, or given the old
// time back (cp -p, rsync -t): whoever must be sure compares the hash.
struct FileStamp
{
    QString path;
    qint64 size = -1; // -1: no file
    QDateTime modified;
    quint64 inode = 0;
    quint64 hash = 0;

    // Size and time of the file as it is now; the hash is left 0.
    static FileStamp peek(const QString &path);
    // Size, time and hash of the file as it is now.
    static FileStamp read(const QString &path);
    bool exists() const { return size >= 0; }
    // Size, time and inode all alike: most likely the same content (the hash tells for sure).
    bool looksTheSame(const FileStamp &other) const
    {
        return size == other.size && modified == other.modified && inode == other.inode;
    }
};
