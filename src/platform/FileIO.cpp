#include "FileIO.h"

#include "AppError.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace FileIO {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open \"%1\": %2")
                               .arg(QDir::toNativeSeparators(path), file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError(QStringLiteral("Cannot read \"%1\": %2")
                               .arg(QDir::toNativeSeparators(path), file.errorString()));
    return bytes;
}

void writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("Cannot write \"%1\": %2")
                               .arg(QDir::toNativeSeparators(path), file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw AppError(QStringLiteral("Cannot write \"%1\": %2")
                               .arg(QDir::toNativeSeparators(path), file.errorString()));
}

} // namespace FileIO
