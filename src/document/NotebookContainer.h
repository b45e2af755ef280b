#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <stop_token>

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

// Unpacks a notebook file to its XML, allocating at most `limit` bytes for it and never more than
// the memory the system has free. Throws AppError when the file is empty, is not a zlib stream,
// is truncated, holds corrupt data, fails its checksum, unpacks to more than `limit` bytes or
// needs more memory than is free. Bytes after the end of the stream are ignored. Throws
// Cancelled when `stop` is requested before the unpacking is done.
QByteArray decompress(const QByteArray &file, qsizetype limit = kMaxInflatedBytes,
                      std::stop_token stop = {});

} // namespace NotebookContainer
