#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reading and atomic writing. Both throw AppError with a message naming the file.
namespace FileIO {

// The whole of a regular file (see InputFile: folders, pipes and devices are refused). A file
// larger than `maxBytes` is refused before it is read.
QByteArray readAll(const QString &path, qint64 maxBytes = -1);
// Writes through AtomicFile: the file is replaced only when every byte is on disk, so a failure
// leaves the old file exactly as it was.
void writeAtomically(const QString &path, const QByteArray &bytes);

// The system's words for an errno value, such as "No space left on device".
QString errorText(int error);

} // namespace FileIO
