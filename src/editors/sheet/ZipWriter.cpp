#include "ZipWriter.h"

#include "AppError.h"

#include <QCoreApplication>

#include <zip.h>

void ZipWriter::add(const QString &name, const QByteArray &bytes, bool store)
{
    m_entries.append({name, bytes, store});
}

QByteArray ZipWriter::finish() const
{
    const auto fail = [](const char *what) {
        return AppError(QCoreApplication::translate("SheetFile",
                                                    "Could not build the zip "
                                                    "container: %1.")
                            .arg(QString::fromUtf8(what)));
    };
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (!target)
        throw fail("out of memory");
    zip_source_keep(target);
    zip_t *archive = zip_open_from_source(target, ZIP_TRUNCATE, nullptr);
    if (!archive) {
        zip_source_free(target);
        throw fail("cannot open");
    }
    for (const Entry &entry : m_entries) {
        zip_source_t *source = zip_source_buffer(archive, entry.bytes.constData(),
                                                 zip_uint64_t(entry.bytes.size()), 0);
        const zip_int64_t index = source
            ? zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8)
            : -1;
        if (index < 0) {
            zip_source_free(source);
            const QString message = QString::fromUtf8(zip_strerror(archive));
            zip_discard(archive);
            zip_source_free(target);
            throw fail(message.toUtf8().constData());
        }
        zip_set_file_compression(archive, zip_uint64_t(index),
                                 entry.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(archive) != 0) {
        const QString message = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        zip_source_free(target);
        throw fail(message.toUtf8().constData());
    }
    QByteArray bytes;
    zip_stat_t stat;
    if (zip_source_stat(target, &stat) == 0 && zip_source_open(target) == 0) {
        bytes.resize(qsizetype(stat.size));
        const zip_int64_t n = zip_source_read(target, bytes.data(), stat.size);
        zip_source_close(target);
        bytes.truncate(n < 0 ? 0 : qsizetype(n));
    }
    zip_source_free(target);
    if (bytes.isEmpty())
        throw fail("no data written");
    return bytes;
}
