#include "Output.h"

#include "AppError.h"
#include "FileIO.h"
#include "SystemError.h"

#include <cerrno>
#include <cstdio>

namespace {

int g_writeError = 0;

void noteError()
{
    if (g_writeError == 0)
        g_writeError = errno != 0 ? errno : EIO;
}

} // namespace

void writeOut(const QByteArray &bytes)
{
    const auto size = static_cast<size_t>(bytes.size());
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size, stdout) != size)
        noteError();
}

void writeLine(const QString &line)
{
    writeOut((line + u'\n').toUtf8());
}

void writeResult(const QString &out, const QByteArray &bytes)
{
    if (out == u"-")
        writeOut(bytes);
    else
        FileIO::writeAtomically(out, bytes);
}

void finishOutput()
{
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        noteError();
    if (g_writeError != 0)
        throw AppError(QStringLiteral("cannot write to standard output: %1")
                           .arg(systemErrorText(g_writeError)));
}
