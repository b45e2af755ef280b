#include "NotebookBackups.h"

#include "AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace NotebookBackups {

namespace {

// Sorts as text in time order and is valid in every file system's names.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH-mm-ss-zzz");
const QString kSuffix = QStringLiteral(".mqdPrime");

QString folderOf(const QString &backupFolder, const QString &notebook)
{
    return QDir(backupFolder).filePath(notebook);
}

// The time in a backup's name: the part after the notebook's name.
QDateTime timeInName(const QString &fileName, const QString &notebook)
{
    QString stamp = fileName.mid(notebook.size() + 1);
    stamp.chop(kSuffix.size());
    return QDateTime::fromString(stamp.left(kTimeFormat.size()), kTimeFormat);
}

bool linkOrCopy(const QString &from, const QString &to)
{
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0
        || QFile::copy(from, to);
}

} // namespace

void keep(const QString &path, const QString &backupFolder, int count)
{
    const QFileInfo original(path);
    if (count <= 0 || !original.isFile())
        return;
    const QString notebook = original.completeBaseName();
    const QString folder = folderOf(backupFolder, notebook);
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("Cannot keep a backup of \"%1\": the folder \"%2\" cannot "
                                      "be made.")
                           .arg(original.fileName(), QDir::toNativeSeparators(folder)));
    const QString base = notebook + u' ' + original.lastModified().toString(kTimeFormat);
    QString target = QDir(folder).filePath(base + kSuffix);
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = QDir(folder).filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(kSuffix));
    if (!linkOrCopy(path, target))
        throw AppError(QStringLiteral("Cannot keep a backup of \"%1\" in \"%2\"; the file was not "
                                      "saved.")
                           .arg(original.fileName(), QDir::toNativeSeparators(folder)));
    QFileInfoList versions = QDir(folder).entryInfoList({u'*' + kSuffix}, QDir::Files, QDir::Name);
    for (qsizetype i = 0; i + count < versions.size(); ++i)
        QFile::remove(versions[i].filePath());
}

QList<Backup> list(const QString &backupFolder)
{
    QList<Backup> backups;
    const QDir root(backupFolder);
    for (const QString &notebook : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir folder(root.filePath(notebook));
        for (const QFileInfo &file : folder.entryInfoList({u'*' + kSuffix}, QDir::Files)) {
            QDateTime time = timeInName(file.fileName(), notebook);
            if (!time.isValid())
                time = file.lastModified();
            backups.append({file.filePath(), notebook, time, file.size()});
        }
    }
    std::sort(backups.begin(), backups.end(),
              [](const Backup &a, const Backup &b) { return a.time > b.time; });
    return backups;
}

} // namespace NotebookBackups
