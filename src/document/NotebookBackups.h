#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// Earlier versions of notebook files, kept before a save replaces them: a folder per notebook name
// under the backup folder, one file per version named after the notebook and the time that version
// was written, the newest `count` kept.
namespace NotebookBackups {

struct Backup
{
    QString path;
    QString notebook; // the name of the notebook it belongs to
    QDateTime time; // when that version was written
    qint64 size = 0;
};

// Keeps the file at path as a backup (a hard link where the file system allows it, else a copy)
// and removes the oldest backups of that notebook beyond count. A missing file keeps nothing.
// Throws AppError when the backup cannot be made, so that a save does not go on without it.
void keep(const QString &path, const QString &backupFolder, int count);
// Every backup in the folder, newest first.
QList<Backup> list(const QString &backupFolder);

} // namespace NotebookBackups
