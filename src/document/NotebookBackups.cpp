#include "NotebookBackups.h"

#include "AppError.h"
#include "FileIO.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>

namespace NotebookBackups {

namespace {

// Sorts as text in time order and is valid in every file system's names.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH-mm-ss-zzz");
const QString kSuffix = QStringLiteral(".mqdPrime");
// Beside the versions: the full path of the notebook they belong to.
const QString kOriginFile = QStringLiteral("origin.txt");

// The time in a backup's name: the part after the notebook's name.
QDateTime timeInName(const QString &fileName, const QString &notebook)
{
    QString stamp = fileName.mid(notebook.size() + 1);
    stamp.chop(kSuffix.size());
    return QDateTime::fromString(stamp.left(kTimeFormat.size()), kTimeFormat);
}

// The notebook's name in a folder's name: the folder's name less "-<hash>".
QString notebookOfFolder(const QString &folderName)
{
    static const QRegularExpression hashed(QStringLiteral("^(.*)-[0-9a-f]{12}$"));
    const QRegularExpressionMatch match = hashed.match(folderName);
    return match.hasMatch() ? match.captured(1) : folderName;
}

// A version the count prunes: "<name> <time>.mqdPrime" or "<name> <time> (n).mqdPrime".
bool isPlainVersion(const QString &fileName, const QString &notebook)
{
    QString rest = fileName.mid(notebook.size() + 1 + kTimeFormat.size());
    rest.chop(kSuffix.size());
    static const QRegularExpression counter(QStringLiteral("^( \\([0-9]+\\))?$"));
    return fileName.startsWith(notebook + u' ') && fileName.endsWith(kSuffix)
        && timeInName(fileName, notebook).isValid() && counter.match(rest).hasMatch();
}

// Versions in the order they were kept: by the time in their names, then by the counter that
// tells versions of one time apart ("(2)" sorts before the plain name as text).
std::pair<QDateTime, int> versionOrder(const QString &fileName, const QString &notebook)
{
    static const QRegularExpression counter(QStringLiteral(" \\(([0-9]+)\\)\\.mqdPrime$"));
    const QRegularExpressionMatch match = counter.match(fileName);
    return {timeInName(fileName, notebook), match.hasMatch() ? match.captured(1).toInt() : 1};
}

bool sameBytes(const QString &a, const QString &b)
{
    QFile first(a), second(b);
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly)
        || !second.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kBlock = 1 << 20;
    while (!first.atEnd()) {
        const QByteArray block = first.read(kBlock);
        if (block.isEmpty() || block != second.read(kBlock))
            return false;
    }
    return true;
}

QString makeFolderFor(const QString &backupFolder, const QString &notebookPath)
{
    const QString folder = folderFor(backupFolder, notebookPath);
    if (!QDir().mkpath(folder))
        throw AppError(
            QStringLiteral("Cannot keep a backup of \"%1\": the folder \"%2\" cannot "
                           "be made.")
                .arg(QFileInfo(notebookPath).fileName(), QDir::toNativeSeparators(folder)));
    const QString origin = QDir(folder).filePath(kOriginFile);
    if (!QFileInfo::exists(origin)) {
        QFile file(origin);
        if (file.open(QIODevice::WriteOnly))
            file.write(QFileInfo(notebookPath).absoluteFilePath().toUtf8());
    }
    return folder;
}

} // namespace

QString folderFor(const QString &backupFolder, const QString &notebookPath)
{
    const QFileInfo file(notebookPath);
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(file.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(12));
    return QDir(backupFolder).filePath(file.completeBaseName() + u'-' + hash);
}

void keep(const QString &path, const QString &backupFolder, int count)
{
    const QFileInfo original(path);
    if (count <= 0 || !original.isFile())
        return;
    const QString notebook = original.completeBaseName();
    const QString folder = makeFolderFor(backupFolder, path);
    QFileInfoList versions = QDir(folder).entryInfoList({u'*' + kSuffix}, QDir::Files, QDir::Name);
    versions.removeIf([&](const QFileInfo &f) { return !isPlainVersion(f.fileName(), notebook); });
    std::sort(versions.begin(), versions.end(), [&](const QFileInfo &a, const QFileInfo &b) {
        return versionOrder(a.fileName(), notebook) < versionOrder(b.fileName(), notebook);
    });
    // A save that was cut short, or found nothing to change, leaves the same file to keep again.
    if (!versions.isEmpty() && sameBytes(versions.last().filePath(), path))
        return;
    const QString base = notebook + u' ' + original.lastModified().toString(kTimeFormat);
    QString target = QDir(folder).filePath(base + kSuffix);
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = QDir(folder).filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(kSuffix));
    if (!FileIO::copyFile(path, target))
        throw AppError(QStringLiteral("Cannot keep a backup of \"%1\" in \"%2\"; the file was not "
                                      "saved.")
                           .arg(original.fileName(), QDir::toNativeSeparators(folder)));
    versions.append(QFileInfo(target));
    for (qsizetype i = 0; i + count < versions.size(); ++i)
        QFile::remove(versions[i].filePath());
}

QString whyNoBackup(const QString &path, const QString &backupFolder)
{
    const QFileInfo original(path);
    if (!original.isFile())
        return {};
    const QString folder = folderFor(backupFolder, path);
    if (!QDir().mkpath(folder))
        return QStringLiteral("the folder \"%1\" cannot be made")
            .arg(QDir::toNativeSeparators(folder));
    // A reflink costs no room, a copy the file's size: ask for the size and a margin.
    constexpr qint64 kMargin = 1 << 20;
    const QStorageInfo disk(folder);
    if (disk.isValid() && disk.bytesAvailable() >= 0
        && disk.bytesAvailable() < original.size() + kMargin)
        return QStringLiteral("the disk of \"%1\" has %2 MB free")
            .arg(QDir::toNativeSeparators(folder))
            .arg(double(disk.bytesAvailable()) / (1 << 20), 0, 'f', 1);
    return {};
}

QString keptCopyPath(const QString &backupFolder, const QString &notebookPath, const QString &why)
{
    const QString folder = makeFolderFor(backupFolder, notebookPath);
    const QString base = QFileInfo(notebookPath).completeBaseName() + u' '
        + QDateTime::currentDateTime().toString(kTimeFormat) + u' ' + why;
    QString target = QDir(folder).filePath(base + kSuffix);
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = QDir(folder).filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(kSuffix));
    return target;
}

QList<Backup> list(const QString &backupFolder)
{
    QList<Backup> backups;
    const QDir root(backupFolder);
    for (const QString &folderName : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir folder(root.filePath(folderName));
        const QString notebook = notebookOfFolder(folderName);
        QFile originFile(folder.filePath(kOriginFile));
        const QString origin = originFile.open(QIODevice::ReadOnly)
            ? QString::fromUtf8(originFile.readAll())
            : QString();
        for (const QFileInfo &file : folder.entryInfoList({u'*' + kSuffix}, QDir::Files)) {
            QDateTime time = timeInName(file.fileName(), notebook);
            if (!time.isValid())
                time = file.lastModified();
            backups.append({file.filePath(), notebook, origin, time, file.size(),
                            !isPlainVersion(file.fileName(), notebook)});
        }
    }
    std::sort(backups.begin(), backups.end(),
              [](const Backup &a, const Backup &b) { return a.time > b.time; });
    return backups;
}

} // namespace NotebookBackups
