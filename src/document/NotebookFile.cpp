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

// Hands the serialiser's output straight to the packer.
class PackerWriter : public pugi::xml_writer
{
public:
    explicit PackerWriter(NotebookContainer::Packer &packer) : m_packer(packer) { }
    void write(const void *data, size_t size) override
    {
        m_packer.write(static_cast<const char *>(data), qsizetype(size));
    }

private:
    NotebookContainer::Packer &m_packer;
};

} // namespace

NotebookXml load(const QString &path, FileStamp *stamp)
{
    if (stamp)
        *stamp = FileStamp::peek(path);
    const QByteArray packed = readPacked(path);
    if (stamp)
        stamp->hash = NotebookContainer::Packer::contentHash(packed);
    try {
        return NotebookXml::parse(NotebookContainer::decompress(packed));
    } catch (const AppError &error) {
        throw AppError(QStringLiteral("Cannot open \"%1\": %2")
                               .arg(QDir::toNativeSeparators(path), error.message()));
    }
}

void save(const QString &path, const NotebookXml &xml)
{
    save(path, *xml.snapshot());
}

FileStamp save(const QString &path, const NotebookSnapshot &snapshot,
               const std::function<void()> &beforeReplace)
{
    if (path.isEmpty())
        throw AppError(QStringLiteral("Cannot create the file: no file name was given."));
    NotebookContainer::Packer packer;
    PackerWriter writer(packer);
    snapshot.write(writer);
    const QByteArray packed = packer.finish();
    if (beforeReplace)
        beforeReplace();
    FileIO::writeAtomically(path, packed);
    FileStamp stamp = FileStamp::peek(path);
    stamp.hash = NotebookContainer::Packer::contentHash(packed);
    return stamp;
}

} // namespace NotebookFile
