#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

typedef struct zip zip_t;

// Reads the entries of a zip container held in memory (xlsx and ods files). Throws AppError
// naming the file when the container is damaged.
class ZipReader
{
public:
    // The largest entry read: more is refused rather than filling the memory.
    static constexpr qint64 MaxEntrySize = 256 * 1024 * 1024;

    ZipReader(const QByteArray &bytes, const QString &fileName);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    bool contains(const QString &entry) const;
    // Entry names in the order of the container.
    QStringList entryNames() const;
    // The entry's bytes; throws when it is missing or damaged.
    QByteArray read(const QString &entry) const;
    // The entry's bytes, or empty when there is no such entry.
    QByteArray readIfPresent(const QString &entry) const;

    // True when bytes begin like a zip container.
    static bool looksLikeZip(const QByteArray &bytes);

private:
    [[noreturn]] void damaged() const;

    QByteArray m_bytes; // libzip reads from this buffer
    QString m_fileName;
    zip_t *m_zip = nullptr;
};
