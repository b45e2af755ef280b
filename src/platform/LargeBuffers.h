#pragma once

#include <QtGlobal>

namespace LargeBuffers {

// Filling a large new buffer costs mostly page faults on some Linux systems: on the development
// machine a 48 MB copy into fresh memory took 0.147 s with 4 KB pages and 0.012 s with 2 MB ones.
// Where transparent huge pages are left to madvise (the usual setting), this asks for them for
// the buffer. Only a hint: when refused nothing changes.
void adviseHugePages(char *data, qsizetype size);

// The memory the system can give without swapping, in bytes: MemAvailable of /proc/meminfo,
// or else the free and buffer memory sysinfo() reports; -1 when neither can be read.
qint64 availableMemory();

} // namespace LargeBuffers
