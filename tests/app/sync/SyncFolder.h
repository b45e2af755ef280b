#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <random>
#include <vector>

// A sync service between machines that each keep a replica of one notebook file in a folder of
// their own, as Syncthing, Nextcloud or Dropbox do: a machine's new version reaches the server
// when the service gets to it; the server's version reaches the other machines later, by rename or
// written in place, with the file's time kept or skewed, now and then cut short first and completed
// later. A machine that saved while the server moved on gets the server's version, and its own is
// put beside every replica as a conflict copy.
class SyncFolder
{
public:
    SyncFolder(const QString &root, std::mt19937 &dice);

    // The replica of machine index (0, 1, ...); its folder is made.
    QString replica(int machine);
    // Every replica and the server start with these bytes.
    void seed(const QByteArray &notebook);
    // One thing the service gets to: an upload or a delivery, or nothing.
    void step();
    // Runs until every replica holds the server's version (nothing is cut short any more).
    void settle();
    QByteArray serverVersion() const { return m_server; }
    int conflictCopiesMade() const { return m_conflicts; }
    int deliveriesInPlace() const { return m_inPlace; }
    int deliveriesCutShort() const { return m_cutShort; }

private:
    struct Replica
    {
        QString path;
        int version = 0; // the server version it was last in step with
        QByteArray synced; // its bytes then
        bool cutShort = false; // a delivery is half written
    };
    void upload(Replica &replica, int machine);
    void deliver(Replica &replica, bool mayCutShort);
    void writeReplica(Replica &replica, const QByteArray &bytes, bool mayCutShort);
    bool roll(int percent) { return int(m_dice() % 100) < percent; }

    QString m_root;
    std::mt19937 &m_dice;
    std::vector<Replica> m_replicas;
    QByteArray m_server;
    int m_version = 0;
    int m_conflicts = 0;
    int m_inPlace = 0;
    int m_cutShort = 0;
};
