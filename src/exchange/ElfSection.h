#pragma once

#include <QByteArray>
#include <QString>

// Reads one named section of an ELF file (32 or 64 bits, either byte order), such as an
// executable, a shared library or an object file.
namespace ElfSection {

// The contents of the section called `name`. A null QByteArray when the file cannot be read, is
// no ELF file, is damaged, has no such section, or the section is empty, holds no bytes in the
// file or is larger than maxSize. Never throws.
QByteArray read(const QString &path, const QByteArray &name, qint64 maxSize);

} // namespace ElfSection
