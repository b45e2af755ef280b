#include "SyncFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeByRename(const QString &path, const QByteArray &bytes)
{
    const QString temporary = path + QStringLiteral(".syncing");
    {
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(bytes);
    }
    ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData());
}

void writeInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

void setTime(const QString &path, const QDateTime &time)
{
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(time, QFileDevice::FileModificationTime);
}

} // namespace

SyncFolder::SyncFolder(const QString &root, std::mt19937 &dice) : m_root(root), m_dice(dice)
{
}

QString SyncFolder::replica(int machine)
{
    const QString folder = QDir(m_root).filePath(QStringLiteral("machine%1").arg(machine));
    QDir().mkpath(folder);
    while (int(m_replicas.size()) <= machine)
        m_replicas.emplace_back();
    m_replicas[size_t(machine)].path = QDir(folder).filePath(QStringLiteral("notes.mqdPrime"));
    return m_replicas[size_t(machine)].path;
}

void SyncFolder::seed(const QByteArray &notebook)
{
    m_server = notebook;
    m_version = 1;
    for (Replica &replica : m_replicas) {
        writeByRename(replica.path, notebook);
        replica.version = m_version;
        replica.synced = notebook;
    }
}

void SyncFolder::step()
{
    const int machine = int(m_dice() % m_replicas.size());
    Replica &replica = m_replicas[size_t(machine)];
    const int what = int(m_dice() % 3);
    if (what == 0)
        upload(replica, machine);
    else if (what == 1)
        deliver(replica, true);
}

void SyncFolder::settle()
{
    for (int round = 0; round < 20; ++round) {
        for (size_t i = 0; i < m_replicas.size(); ++i)
            upload(m_replicas[i], int(i));
        bool inStep = true;
        for (Replica &replica : m_replicas) {
            deliver(replica, false);
            inStep = inStep && replica.version == m_version && !replica.cutShort
                && readFile(replica.path) == m_server;
        }
        if (inStep)
            return;
    }
}

void SyncFolder::upload(Replica &replica, int machine)
{
    if (replica.cutShort)
        return; // the service is still writing this replica
    const QByteArray local = readFile(replica.path);
    if (local.isEmpty() || local == replica.synced)
        return;
    if (replica.version == m_version) {
        m_server = local;
        replica.version = ++m_version;
        replica.synced = local;
        return;
    }
    // Both changed: the server's version stays, this machine's goes beside every replica.
    ++m_conflicts;
    const QString name
        = QStringLiteral("notes.sync-conflict-%1-%2.mqdPrime")
              .arg(QDateTime::currentDateTime()
                       .addSecs(m_conflicts)
                       .toString(QStringLiteral("yyyyMMdd-HHmmss")))
              .arg(QChar::fromLatin1(char('A' + machine)) + QString::number(m_conflicts));
    for (const Replica &other : m_replicas)
        writeByRename(QFileInfo(other.path).dir().filePath(name), local);
    replica.synced = local; // its own bytes are now the conflict copy's; the server's follow
    writeReplica(replica, m_server, true);
    replica.version = m_version;
}

void SyncFolder::deliver(Replica &replica, bool mayCutShort)
{
    if (replica.cutShort) {
        writeReplica(replica, m_server, false); // the rest arrives
        replica.version = m_version;
        return;
    }
    if (replica.version == m_version)
        return;
    if (readFile(replica.path) != replica.synced)
        return; // changed there since: its upload meets the server's version as a conflict
    writeReplica(replica, m_server, mayCutShort);
    replica.version = m_version;
}

void SyncFolder::writeReplica(Replica &replica, const QByteArray &bytes, bool mayCutShort)
{
    const QDateTime oldTime = QFileInfo(replica.path).lastModified();
    const bool cutShort = mayCutShort && roll(20);
    const QByteArray written = cutShort ? bytes.left(bytes.size() / 2) : bytes;
    if (roll(50)) {
        writeInPlace(replica.path, written);
        ++m_inPlace;
    } else {
        writeByRename(replica.path, written);
    }
    if (roll(30))
        setTime(replica.path, oldTime); // a tool that keeps the time, or a coarse clock
    else if (roll(20))
        setTime(replica.path, oldTime.addSecs(-3600)); // a clock that is behind
    replica.cutShort = cutShort;
    m_cutShort += cutShort;
    replica.synced = cutShort ? QByteArray() : bytes;
}
