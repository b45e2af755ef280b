#include "FileIO.h"

#include "AtomicFile.h"
#include "InputFile.h"

namespace FileIO {

// Only regular files are read: a pipe or a device named as a file to open or import is refused
// before a byte is read.
QByteArray readAll(const QString &path)
{
    return InputFile::readWhole(path);
}

void writeAtomically(const QString &path, const QByteArray &bytes)
{
    AtomicFile file(path);
    file.write(bytes);
    file.commit();
}

} // namespace FileIO
