#include "NotebookFile.h"

#include "AppError.h"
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

} // namespace

NotebookXml load(const QString &path, std::stop_token stop, qsizetype limit)
{
    try {
        QByteArray xml = NotebookContainer::decompress(readPacked(path, limit, stop), limit, stop);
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

void save(const QString &path, const NotebookXml &xml, qsizetype limit)
{
    if (path.isEmpty())
        throw AppError(QStringLiteral("Cannot create the file: no file name was given."));
    const QByteArray text = xml.serialize();
    if (text.size() > limit)
        throw AppError(QStringLiteral("The notebook was not saved: it has grown to %1 MB, more "
                                      "than the %2 MB a notebook file can hold and open again. "
                                      "Remove large pictures or move notes to another notebook, "
                                      "then save again.")
                           .arg(megabytes(text.size()), megabytes(limit)));
    FileIO::writeAtomically(path, NotebookContainer::compress(text));
}

} // namespace NotebookFile
