#pragma once

#include <QByteArray>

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

// Unpacks a notebook file to its XML, allocating at most `limit` bytes for it. Throws AppError
// when the file is empty, is not a zlib stream, is truncated, holds corrupt data, fails its
// checksum or unpacks to more than `limit` bytes. Bytes after the end of the stream are ignored.
QByteArray decompress(const QByteArray &file, qsizetype limit = kMaxInflatedBytes);

} // namespace NotebookContainer
