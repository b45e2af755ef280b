#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// Earlier versions of notebook files, kept before a save replaces them: a folder per notebook
// under the backup folder, named after the notebook and a hash of its full path (two notebooks of
// one name in different folders keep apart), one file per version named after the notebook and
// the time that version was written, the newest `count` kept. Copies the program promised to keep
// (the unsaved changes of a reload, say) carry a word after the time and are never pruned.
namespace NotebookBackups {

struct Backup
{
    QString path;
    QString notebook; // the name of the notebook it belongs to
    QString origin; // the notebook's full path; empty for backups made before it was recorded
    QDateTime time; // when that version was written
    qint64 size = 0;
    bool kept = false; // promised to the user: not pruned
};

// The folder that holds the backups of the notebook at notebookPath.
QString folderFor(const QString &backupFolder, const QString &notebookPath);
// Keeps the file at path as a backup (a copy of its own: a hard link would change with a sync
// tool that writes the notebook in place) and removes the oldest backups of that notebook beyond
// count. A missing file keeps nothing, nor does a file the newest backup already holds.
// Throws AppError when the backup cannot be made, so that a save does not go on without it.
void keep(const QString &path, const QString &backupFolder, int count);
// Why no backup of the file at path can be kept now (the folder cannot be made, the disk is too
// full for a copy of it); empty when one can, or when there is no file to keep.
QString whyNoBackup(const QString &path, const QString &backupFolder);
// Where to keep a copy of the notebook at notebookPath that is never pruned: why names it
// ("unsaved"). The folder is made.
QString keptCopyPath(const QString &backupFolder, const QString &notebookPath, const QString &why);
// Every backup in the folder, newest first.
QList<Backup> list(const QString &backupFolder);

} // namespace NotebookBackups
