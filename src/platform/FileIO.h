#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reading and atomic writing. Both throw AppError with a message naming the file.
namespace FileIO {

QByteArray readAll(const QString &path);
// Writes to a temporary file in the same folder and renames it over path only when every byte
// is on disk, so a failure leaves the old file exactly as it was.
void writeAtomically(const QString &path, const QByteArray &bytes);
// Makes `to` (which must not exist) a copy of `from` that shares no storage a write in place
// could change, as a hard link would: a reflink where the file system offers one, else the bytes.
// False when it cannot; a part written is removed.
bool copyFile(const QString &from, const QString &to);

} // namespace FileIO
