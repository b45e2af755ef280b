#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

// Writes to standard output exactly the bytes given.
inline void writeOut(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

inline void writeLine(const QString &line)
{
    writeOut((line + u'\n').toUtf8());
}
