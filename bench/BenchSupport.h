#pragma once

// What the benchmark programs share: a fixed random generator, best-of timing and the zlib
// level-9 floor.
#include <QByteArray>

#ifndef ZLIB_CONST
#define ZLIB_CONST // next_in points to const bytes
#endif
#include <zlib.h>

#include <QFile>
#include <QList>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <time.h>

namespace bench {

// A fixed generator (splitmix64), so every run and every machine builds the same data.
class Random
{
public:
    explicit Random(uint64_t seed) : m_state(seed) { }
    uint64_t next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template<typename T, size_t N> const T &pick(const T (&items)[N])
    {
        return items[below(static_cast<int>(N))];
    }

private:
    uint64_t m_state;
};

// Best wall time of `runs` runs, in seconds; `prepare` runs untimed before each.
inline double bestOfRuns(
    int runs, const std::function<void()> &work, const std::function<void()> &prepare = [] {})
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Single-threaded zlib at level 9: the floor the notebook's own packing is measured against.
inline QByteArray zlibCompress9(const QByteArray &data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size,
              reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), 9);
    out.truncate(qsizetype(size));
    return out;
}

// A field of /proc/self/status in bytes (VmRSS, VmHWM); -1 when it cannot be read.
inline qint64 statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

// Makes the kernel's peak resident size (VmHWM) start again from the present size.
inline void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// CPU time of the whole process, all threads, in seconds.
inline double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace bench
