#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Builds a zip container in memory (ods and xlsx files), its parts compressed with libdeflate.
class ZipWriter
{
public:
    // Entries in the order added; stored ones are not compressed (the ods "mimetype" must be).
    void add(const QString &name, const QByteArray &bytes, bool store = false);
    // The container's bytes; throws AppError when a part cannot be compressed or the container
    // would pass the 4 GB the format's fields can say.
    QByteArray finish() const;

private:
    struct Entry
    {
        QString name;
        QByteArray bytes;
        bool store;
    };
    QList<Entry> m_entries;
};
