#include "ZipReader.h"

#include "AppError.h"

#include <QCoreApplication>

#include <zip.h>

ZipReader::ZipReader(const QByteArray &bytes, const QString &fileName)
    : m_bytes(bytes), m_fileName(fileName)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(m_bytes.constData(), m_bytes.size(), 0, &error);
    if (source)
        m_zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (source && !m_zip)
        zip_source_free(source);
    zip_error_fini(&error);
    if (!m_zip)
        damaged();
}

ZipReader::~ZipReader()
{
    zip_discard(m_zip);
}

bool ZipReader::looksLikeZip(const QByteArray &bytes)
{
    return bytes.startsWith("PK\x03\x04");
}

void ZipReader::damaged() const
{
    throw AppError(QCoreApplication::translate("SheetFile",
                                               "\"%1\" is damaged: its zip container is "
                                               "incomplete or corrupt.")
                       .arg(m_fileName));
}

bool ZipReader::contains(const QString &entry) const
{
    return zip_name_locate(m_zip, entry.toUtf8().constData(), 0) >= 0;
}

QStringList ZipReader::entryNames() const
{
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char *name = zip_get_name(m_zip, zip_uint64_t(i), 0))
            names.append(QString::fromUtf8(name));
    return names;
}

QByteArray ZipReader::read(const QString &entry) const
{
    if (!contains(entry))
        throw AppError(QCoreApplication::translate("SheetFile", "\"%1\" has no part \"%2\".")
                           .arg(m_fileName, entry));
    return readIfPresent(entry);
}

QByteArray ZipReader::readIfPresent(const QString &entry) const
{
    const zip_int64_t index = zip_name_locate(m_zip, entry.toUtf8().constData(), 0);
    if (index < 0)
        return QByteArray();
    zip_stat_t stat;
    if (zip_stat_index(m_zip, index, 0, &stat) != 0)
        damaged();
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > quint64(MaxEntrySize))
        throw AppError(QCoreApplication::translate("SheetFile",
                                                   "\"%1\" is too large to open: its part "
                                                   "\"%2\" unpacks to more than %3 MB.")
                           .arg(m_fileName, entry)
                           .arg(MaxEntrySize / (1024 * 1024)));
    zip_file_t *file = zip_fopen_index(m_zip, index, 0);
    if (!file)
        damaged();
    QByteArray data;
    data.resize(qsizetype(stat.size));
    qsizetype done = 0;
    // The size in the directory may lie; read to the end and never past the limit.
    for (;;) {
        if (done == data.size())
            data.resize(std::min<qsizetype>(MaxEntrySize + 1, data.size() * 2 + 4096));
        const zip_int64_t n = zip_fread(file, data.data() + done, data.size() - done);
        if (n < 0) {
            zip_fclose(file);
            damaged();
        }
        if (n == 0)
            break;
        done += n;
        if (done > MaxEntrySize) {
            zip_fclose(file);
            damaged();
        }
    }
    zip_fclose(file);
    data.truncate(done);
    return data;
}
