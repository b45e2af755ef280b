#include "LargeBuffers.h"

#ifdef Q_OS_LINUX
#include <sys/mman.h>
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

} // namespace LargeBuffers
