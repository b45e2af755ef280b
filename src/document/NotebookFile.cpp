#include "NotebookFile.h"

#include "AppError.h"
#include "AtomicFile.h"
#include "Cancelled.h"
#include "FileIO.h"
#include "InputFile.h"
#include "NotebookXml.h"

#include <QDir>

namespace NotebookFile {

namespace {

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1 << 20), 'f', 1);
}

// The file's bytes, read only when it can be a notebook: a regular file (InputFile), small
// enough and starting with a zlib header. The buffer is sized up front and given huge pages
// where the system grants them: on the development machine QFile::readAll of a 140 MB notebook
// took 0.45 s, nearly all of it page faults, and this 0.03 s.
QByteArray readPacked(const QString &path, qsizetype limit, std::stop_token stop)
{
    InputFile file(path);
    if (file.size() > NotebookContainer::maxPackedBytes(limit))
        throw AppError(QStringLiteral("The file is %1 MB, larger than any notebook can be.")
                           .arg(megabytes(file.size())));
    QByteArray bytes(2, Qt::Uninitialized);
    bytes.truncate(file.read(bytes.data(), bytes.size()));
    NotebookContainer::checkHeader(bytes);
    file.readRest(bytes, stop);
    return bytes;
}

// Hands the serialiser's output straight to the packer, and stops a text that grows past what
// reading would accept.
class PackerWriter : public pugi::xml_writer
{
public:
    PackerWriter(NotebookContainer::Packer &packer, qsizetype limit)
        : m_packer(packer), m_limit(limit)
    {
    }
    void write(const void *data, size_t size) override
    {
        m_written += qsizetype(size);
        if (m_written > m_limit)
            throw AppError(QStringLiteral("The notebook was not saved: it has grown to more than "
                                          "the %1 MB a notebook file can hold and open again. "
                                          "Remove large pictures or move notes to another "
                                          "notebook, then save again.")
                               .arg(megabytes(m_limit)));
        m_packer.write(static_cast<const char *>(data), qsizetype(size));
    }

private:
    NotebookContainer::Packer &m_packer;
    qsizetype m_limit;
    qsizetype m_written = 0;
};

} // namespace

namespace {

// Reads and parses; the hash of the packed bytes goes to hash when given.
NotebookXml loadAndHash(const QString &path, std::stop_token stop, qsizetype limit, quint64 *hash)
{
    try {
        QByteArray packed = readPacked(path, limit, stop);
        if (hash)
            *hash = NotebookContainer::Packer::contentHash(packed);
        QByteArray xml = NotebookContainer::decompress(std::exchange(packed, {}), limit, stop);
        return NotebookXml::parse(std::move(xml));
    } catch (const Cancelled &) {
        throw;
    } catch (const AppError &error) {
        if (error.message().contains(QDir::toNativeSeparators(path)))
            throw;
        throw AppError(QStringLiteral("Cannot open \"%1\": %2")
                           .arg(QDir::toNativeSeparators(path), error.message()));
    }
}

} // namespace

NotebookXml load(const QString &path, std::stop_token stop, qsizetype limit)
{
    return loadAndHash(path, stop, limit, nullptr);
}

NotebookXml load(const QString &path, FileStamp &stamp, std::stop_token stop)
{
    stamp = FileStamp::peek(path);
    return loadAndHash(path, stop, NotebookContainer::kMaxInflatedBytes, &stamp.hash);
}

void save(const QString &path, const NotebookXml &xml, qsizetype limit)
{
    save(path, *xml.snapshot(), {}, limit);
}

FileStamp save(const QString &path, const NotebookSnapshot &snapshot,
               const std::function<void()> &beforeReplace, qsizetype limit)
{
    if (path.isEmpty())
        throw AppError(QStringLiteral("Cannot create the file: no file name was given."));
    // The packed parts go into the new file beside the old one as they are done; a failure
    // (the size limit included) takes the new file away again and leaves the old one alone.
    AtomicFile file(path);
    NotebookContainer::Packer packer;
    packer.setOutput([&](QByteArrayView bytes) { file.write(bytes); });
    PackerWriter writer(packer, limit);
    snapshot.write(writer);
    if (beforeReplace)
        beforeReplace();
    const quint64 hash = packer.finish({});
    file.commit();
    FileStamp stamp = FileStamp::peek(path);
    stamp.hash = hash;
    return stamp;
}

} // namespace NotebookFile
