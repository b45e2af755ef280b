#pragma once

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <future>
#include <memory>

// A notebook file is exactly one zlib stream (RFC 1950: two header bytes, raw deflate data,
// Adler-32 of the content) holding the notebook's UTF-8 XML.
namespace NotebookContainer {

// More than this is no notebook but a damaged or hostile file, and is not unpacked.
constexpr qsizetype kMaxInflatedBytes = qsizetype(1) << 30;

// Packs the XML at level 9 into one zlib stream starting with the bytes 78 DA, which plain zlib
// reads. Large input is cut into parts packed on all cores.
QByteArray compress(const QByteArray &xml);

// The same in exactly `partCount` parts (at least one), packed on up to as many threads as there
// are cores. Each part is deflated on its own; the parts are joined into the one stream.
QByteArray compress(const QByteArray &xml, qsizetype partCount);

// Packs XML handed over piece by piece, as it is written, into the same kind of stream as
// compress(): every few megabytes make a part that is packed on another core while the next one
// is written. At most about one part per core waits in memory, so packing a notebook needs no
// copy of its whole text.
class Packer
{
public:
    Packer();
    ~Packer();
    Packer(const Packer &) = delete;
    Packer &operator=(const Packer &) = delete;

    void write(const char *data, qsizetype size);
    // The whole stream; the packer is empty afterwards.
    QByteArray finish();
    // A hash of the packed bytes, to notice later whether the file was changed: CRC-32 and
    // size, so it costs a fraction of the packing.
    static quint64 contentHash(QByteArrayView packed);

private:
    void startPart();

    QByteArray m_pending;
    std::deque<std::future<QByteArray>> m_parts;
    uint32_t m_adler = 1;
    int m_threads = 1;
};

// Unpacks a notebook file to its XML, allocating at most `limit` bytes for it. Throws AppError
// when the file is empty, is not a zlib stream, is truncated, holds corrupt data, fails its
// checksum or unpacks to more than `limit` bytes. Bytes after the end of the stream are ignored.
QByteArray decompress(const QByteArray &file, qsizetype limit = kMaxInflatedBytes);

} // namespace NotebookContainer
