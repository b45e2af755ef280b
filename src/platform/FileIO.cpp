#include "FileIO.h"

#include "AppError.h"
#include "AtomicFile.h"
#include "InputFile.h"

#include <QDir>

#include <system_error>

namespace FileIO {

QByteArray readAll(const QString &path, qint64 maxBytes)
{
    InputFile file(path);
    if (maxBytes >= 0 && file.size() > maxBytes)
        throw AppError(QStringLiteral("Cannot read \"%1\": it holds %2 bytes, more than the %3 "
                                      "such a file may have.")
                           .arg(QDir::toNativeSeparators(path))
                           .arg(file.size())
                           .arg(maxBytes));
    QByteArray bytes;
    file.readRest(bytes);
    return bytes;
}

void writeAtomically(const QString &path, const QByteArray &bytes)
{
    AtomicFile file(path);
    file.write(bytes);
    file.commit();
}

QString errorText(int error)
{
    // The generic category's message is strerror's text, without its thread-safety trouble.
    return QString::fromStdString(std::generic_category().message(error));
}

} // namespace FileIO
