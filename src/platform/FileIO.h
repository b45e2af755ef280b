#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reading and atomic writing. Both throw AppError with a message naming the file.
namespace FileIO {

QByteArray readAll(const QString &path);
// Writes to a temporary file in the same folder and renames it over path only when every byte
// is on disk, so a failure leaves the old file exactly as it was.
void writeAtomically(const QString &path, const QByteArray &bytes);

} // namespace FileIO
