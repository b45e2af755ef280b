#include "ZipWriter.h"

#include "AppError.h"

#include <QCoreApplication>
#include <QDateTime>

#include <libdeflate.h>

#include <memory>

namespace {

// libdeflate's level 6 packs as tightly as zlib's default and several times faster; the
// container around the streams is plain zip, written here.
constexpr int kCompressionLevel = 6;
constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kCentralHeader = 0x02014b50;
constexpr quint32 kEndOfCentralDirectory = 0x06054b50;
constexpr quint16 kVersion = 20; // 2.0: deflate, folders
constexpr quint16 kUtf8Names = 0x0800;
constexpr quint16 kStored = 0, kDeflated = 8;

AppError failure(const QString &what)
{
    return AppError(
        QCoreApplication::translate("SheetFile", "Could not build the zip container: %1.")
            .arg(what));
}

void put16(QByteArray &out, quint32 value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

void put32(QByteArray &out, quint32 value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

// The time stamp of the entries in the format's DOS form: time, then date.
std::pair<quint16, quint16> dosTime(const QDateTime &now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    return {quint16((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2)),
            quint16(((std::max(d.year(), 1980) - 1980) << 9) | (d.month() << 5) | d.day())};
}

struct Written
{
    QByteArray name;
    quint32 crc, packedSize, size, offset;
    quint16 method;
};

} // namespace

void ZipWriter::add(const QString &name, const QByteArray &bytes, bool store)
{
    m_entries.append({name, bytes, store});
}

QByteArray ZipWriter::finish() const
{
    const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor *)> compressor(
        libdeflate_alloc_compressor(kCompressionLevel), libdeflate_free_compressor);
    if (!compressor)
        throw failure(QStringLiteral("out of memory"));
    const auto [time, date] = dosTime(QDateTime::currentDateTime());
    QByteArray out;
    QList<Written> written;
    for (const Entry &entry : m_entries) {
        if (quint64(entry.bytes.size()) >= 0xffffffffu)
            throw failure(QStringLiteral("the part \"%1\" is larger than 4 GB").arg(entry.name));
        Written w {
            entry.name.toUtf8(),
            quint32(libdeflate_crc32(0, entry.bytes.constData(), size_t(entry.bytes.size()))),
            0,
            quint32(entry.bytes.size()),
            quint32(out.size()),
            entry.store ? kStored : kDeflated};
        QByteArray packed;
        if (!entry.store) {
            packed.resize(qsizetype(
                libdeflate_deflate_compress_bound(compressor.get(), size_t(entry.bytes.size()))));
            const size_t n = libdeflate_deflate_compress(compressor.get(), entry.bytes.constData(),
                                                         size_t(entry.bytes.size()), packed.data(),
                                                         size_t(packed.size()));
            if (n == 0)
                throw failure(
                    QStringLiteral("the part \"%1\" could not be compressed").arg(entry.name));
            packed.truncate(qsizetype(n));
        }
        const QByteArray &data = entry.store ? entry.bytes : packed;
        w.packedSize = quint32(data.size());
        if (quint64(out.size()) + quint64(data.size()) >= 0xffffffffu)
            throw failure(QStringLiteral("the container is larger than 4 GB"));
        put32(out, kLocalHeader);
        for (quint32 field : {quint32(kVersion), quint32(kUtf8Names), quint32(w.method),
                              quint32(time), quint32(date)})
            put16(out, field);
        for (quint32 field : {w.crc, w.packedSize, w.size})
            put32(out, field);
        put16(out, quint32(w.name.size()));
        put16(out, 0); // no extra field
        out.append(w.name);
        out.append(data);
        written.append(w);
    }
    const quint32 directoryStart = quint32(out.size());
    for (const Written &w : written) {
        put32(out, kCentralHeader);
        for (quint32 field : {quint32(kVersion), quint32(kVersion), quint32(kUtf8Names),
                              quint32(w.method), quint32(time), quint32(date)})
            put16(out, field);
        for (quint32 field : {w.crc, w.packedSize, w.size})
            put32(out, field);
        put16(out, quint32(w.name.size()));
        for (int i = 0; i < 4; ++i) // extra field, comment, first disk, internal attributes
            put16(out, 0);
        put32(out, 0); // external attributes
        put32(out, w.offset);
        out.append(w.name);
    }
    const quint32 directorySize = quint32(out.size()) - directoryStart;
    put32(out, kEndOfCentralDirectory);
    put16(out, 0); // this disk
    put16(out, 0); // the disk the directory starts on
    put16(out, quint32(written.size()));
    put16(out, quint32(written.size()));
    put32(out, directorySize);
    put32(out, directoryStart);
    put16(out, 0); // no comment
    return out;
}
