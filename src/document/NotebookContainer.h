#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <stop_token>

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>

// A notebook file is exactly one zlib stream (RFC 1950: two header bytes, raw deflate data,
// Adler-32 of the content) holding the notebook's UTF-8 XML.
namespace NotebookContainer {

// The most XML a notebook may hold: saving refuses more, so that every file the program writes
// opens again, and reading refuses more as a damaged or hostile file. 4 GiB on a 64-bit build:
// saving holds the XML about three times (the document's text, the written text and the packed
// file), some 12 GiB at this size, which a 16 GB desktop can still give; reading holds it about
// once and is further bounded by the memory that is free (see decompress). A 32-bit process
// cannot hold three times more than 1 GiB.
constexpr qsizetype kMaxInflatedBytes
    = sizeof(void *) >= 8 ? qsizetype(qint64(4) << 30) : qsizetype(1) << 30;

// The largest file that can hold `limit` bytes of XML: deflate stores what it cannot shrink
// with 5 bytes of framing per 64 KB, and the parts of a parallel packing add a few bytes each.
// A larger file is refused before it is read.
constexpr qint64 maxPackedBytes(qint64 limit)
{
    return limit + limit / 8192 + (qint64(1) << 20);
}

// Checks the two header bytes of a zlib stream, which the first bytes of a file give before the
// rest is read. Throws AppError when they are not those of a notebook.
void checkHeader(QByteArrayView firstBytes);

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

    // From now on the packed stream goes to out piece by piece, each part as soon as it and
    // those before it are packed, so that the packed file is never held whole.
    void setOutput(std::function<void(QByteArrayView)> out);
    void write(const char *data, qsizetype size);
    // The whole stream; the packer is empty afterwards.
    QByteArray finish();
    // The rest of the stream handed to out (or to the output set before), with no copy of the
    // whole; returns the contentHash of the whole stream.
    quint64 finish(const std::function<void(QByteArrayView)> &out);
    // A hash of the packed bytes, to notice later whether the file was changed: CRC-32 and
    // size, so it costs a fraction of the packing.
    static quint64 contentHash(QByteArrayView packed);

private:
    void startPart();
    void put(QByteArrayView bytes);
    void putReadyParts();

    QByteArray m_pending;
    std::deque<std::future<QByteArray>> m_parts;
    std::function<void(QByteArrayView)> m_out;
    uint32_t m_adler = 1;
    uint32_t m_crc = 0; // of what went out so far, for contentHash
    qsizetype m_size = 0;
    int m_threads = 1;
};

// Unpacks a notebook file to its XML, allocating at most `limit` bytes for it and never more than
// the memory the system has free. Throws AppError when the file is empty, is not a zlib stream,
// is truncated, holds corrupt data, fails its checksum, unpacks to more than `limit` bytes or
// needs more memory than is free. Bytes after the end of the stream are ignored. Throws
// Cancelled when `stop` is requested before the unpacking is done.
QByteArray decompress(const QByteArray &file, qsizetype limit = kMaxInflatedBytes,
                      std::stop_token stop = {});

} // namespace NotebookContainer
