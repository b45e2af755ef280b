#pragma once

// What the benchmark programs share: a fixed random generator, best-of timing and the zlib
// level-9 floor.
#include <QByteArray>
#include <QFile>

#ifndef ZLIB_CONST
#define ZLIB_CONST // next_in points to const bytes
#endif
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <functional>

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
inline double bestOfRuns(int runs, const std::function<void()> &work,
                         const std::function<void()> &prepare = [] {})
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

// Megabytes (10^6 bytes) for the figures.
inline double mb(qsizetype bytes)
{
    return double(bytes) / 1e6;
}

// How a figure stands against its goal: at most the goal is met.
inline const char *verdict(double value, double goal)
{
    return value <= goal ? "met" : "MISSED";
}

// The load of the shared machine, printed first, since it colours every figure after it.
inline void printLoadAverage()
{
    QFile loadFile(QStringLiteral("/proc/loadavg"));
    if (loadFile.open(QIODevice::ReadOnly))
        std::printf("load average before the run: %s", loadFile.readLine().constData());
}

} // namespace bench
