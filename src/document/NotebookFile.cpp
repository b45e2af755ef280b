#include "NotebookFile.h"

#include "AppError.h"
#include "FileIO.h"
#include "LargeBuffers.h"
#include "NotebookContainer.h"
#include "NotebookXml.h"

#include <QDir>
#include <QFile>

namespace NotebookFile {

namespace {

// The file's bytes in a buffer sized up front and given huge pages where the system grants them:
// on the development machine QFile::readAll of a 140 MB notebook took 0.45 s, nearly all of it
// page faults, and this 0.03 s. Whatever does not go as planned (no size, a short read) is left
// to FileIO::readAll and its messages.
QByteArray readPacked(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.size() > 0) {
        QByteArray bytes(file.size(), Qt::Uninitialized);
        LargeBuffers::adviseHugePages(bytes.data(), bytes.size());
        if (file.read(bytes.data(), bytes.size()) == bytes.size() && file.atEnd())
            return bytes;
    }
    return FileIO::readAll(path);
}

} // namespace

NotebookXml load(const QString &path)
{
    const QByteArray packed = readPacked(path);
    try {
        return NotebookXml::parse(NotebookContainer::decompress(packed));
    } catch (const AppError &error) {
        throw AppError(QStringLiteral("Cannot open \"%1\": %2")
                               .arg(QDir::toNativeSeparators(path), error.message()));
    }
}

void save(const QString &path, const NotebookXml &xml)
{
    if (path.isEmpty())
        throw AppError(QStringLiteral("Cannot create the file: no file name was given."));
    FileIO::writeAtomically(path, NotebookContainer::compress(xml.serialize()));
}

} // namespace NotebookFile
