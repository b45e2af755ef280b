#include "NotebookFile.h"

#include "AppError.h"
#include "FileIO.h"
#include "NotebookContainer.h"
#include "NotebookXml.h"

#include <QDir>

namespace NotebookFile {

NotebookXml load(const QString &path)
{
    const QByteArray packed = FileIO::readAll(path);
    try {
        return NotebookXml::parse(NotebookContainer::decompress(packed));
    } catch (const AppError &error) {
        throw AppError(QStringLiteral("Cannot open \"%1\": %2")
                               .arg(QDir::toNativeSeparators(path), error.message()));
    }
}

void save(const QString &path, const NotebookXml &xml)
{
    if (path.isEmpty())
        throw AppError(QStringLiteral("Cannot create the file: no file name was given."));
    FileIO::writeAtomically(path, NotebookContainer::compress(xml.serialize()));
}

} // namespace NotebookFile
