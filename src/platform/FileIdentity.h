#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

// What tells a file or folder apart whatever name it goes by (links, "./a" for "a"): its device
// and inode.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FileIdentity &) const = default;
    // Of what path names, links followed; nothing when it does not exist.
    static std::optional<FileIdentity> of(const QString &path);
};

inline size_t qHash(const FileIdentity &identity, size_t seed = 0)
{
    return qHashMulti(seed, identity.device, identity.inode);
}
