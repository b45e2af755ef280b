#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Builds a zip container in memory (ods files).
class ZipWriter
{
public:
    // Entries in the order added; stored ones are not compressed (the ods "mimetype" must be).
    void add(const QString &name, const QByteArray &bytes, bool store = false);
    // The container's bytes; throws AppError if libzip fails.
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
