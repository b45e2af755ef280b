#include "LargeBuffers.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <sys/sysinfo.h>
#include <unistd.h>
#endif

namespace LargeBuffers {

void adviseHugePages(char *data, qsizetype size)
{
#ifdef Q_OS_LINUX
    if (size < (qsizetype(4) << 20)) // smaller buffers hold at most one huge page
        return;
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr begin = (reinterpret_cast<quintptr>(data) + page - 1) & ~(page - 1);
    const quintptr end = (reinterpret_cast<quintptr>(data) + quintptr(size)) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

qint64 availableMemory()
{
#ifdef Q_OS_LINUX
    // /proc files report a size of 0 and are read line by line.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (QByteArray line = meminfo.readLine(); !line.isEmpty(); line = meminfo.readLine()) {
            if (!line.startsWith("MemAvailable:"))
                continue;
            bool ok = false;
            const qint64 kib = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
            if (ok)
                return kib * 1024;
        }
    }
    struct sysinfo info = {};
    if (sysinfo(&info) == 0)
        return (qint64(info.freeram) + qint64(info.bufferram)) * info.mem_unit;
#endif
    return -1;
}

} // namespace LargeBuffers
