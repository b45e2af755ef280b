#include "ElfSection.h"

#include <QFile>
#include <QtEndian>

#include <optional>

namespace ElfSection {

namespace {

constexpr int kIdentSize = 16;
constexpr quint32 kNoBits = 8; // SHT_NOBITS: takes no space in the file
constexpr qint64 kMaxNameTable = 1 << 20; // section names of real programs take a few KB

// The fields of the file header and of a section header we need, wherever the class puts them.
struct Layout
{
    int sectionTableOffsetAt, sectionEntrySizeAt, sectionCountAt, nameTableIndexAt;
    int headerSize;
    int nameAt, typeAt, offsetAt, sizeAt; // within a section header
};

constexpr Layout kElf32 = {0x20, 0x2E, 0x30, 0x32, 0x34, 0, 4, 16, 20};
constexpr Layout kElf64 = {0x28, 0x3A, 0x3C, 0x3E, 0x40, 0, 4, 24, 32};

class Reader
{
public:
    Reader(const QByteArray &bytes, bool bigEndian) : m_bytes(bytes), m_bigEndian(bigEndian) { }

    std::optional<quint64> number(qint64 at, int width) const
    {
        if (at < 0 || at + width > m_bytes.size())
            return std::nullopt;
        const auto *p = reinterpret_cast<const uchar *>(m_bytes.constData() + at);
        switch (width) {
        case 2:
            return m_bigEndian ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
        case 4:
            return m_bigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
        default:
            return m_bigEndian ? qFromBigEndian<quint64>(p) : qFromLittleEndian<quint64>(p);
        }
    }

private:
    const QByteArray &m_bytes;
    bool m_bigEndian;
};

// `size` bytes at `offset`, or a null array when the file does not hold them all.
QByteArray readAt(QFile &file, quint64 offset, quint64 size)
{
    if (size == 0 || offset > quint64(file.size()) || size > quint64(file.size()) - offset)
        return {};
    if (!file.seek(qint64(offset)))
        return {};
    QByteArray bytes = file.read(qint64(size));
    return bytes.size() == qint64(size) ? bytes : QByteArray();
}

struct Section
{
    quint64 name, type, offset, size;
};

} // namespace

QByteArray read(const QString &path, const QByteArray &name, qint64 maxSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray ident = file.read(kIdentSize);
    if (ident.size() != kIdentSize
        || !ident.startsWith("\x7f"
                             "ELF"))
        return {};
    const char elfClass = ident.at(4), byteOrder = ident.at(5); // 1 or 2 each
    if ((elfClass != 1 && elfClass != 2) || (byteOrder != 1 && byteOrder != 2))
        return {};
    const Layout &layout = elfClass == 2 ? kElf64 : kElf32;
    const bool bigEndian = byteOrder == 2;
    const int word = elfClass == 2 ? 8 : 4;

    const QByteArray header = readAt(file, 0, quint64(layout.headerSize));
    const Reader headerReader(header, bigEndian);
    const auto tableOffset = headerReader.number(layout.sectionTableOffsetAt, word);
    const auto entrySize = headerReader.number(layout.sectionEntrySizeAt, 2);
    const auto count = headerReader.number(layout.sectionCountAt, 2);
    const auto nameIndex = headerReader.number(layout.nameTableIndexAt, 2);
    if (!tableOffset || !entrySize || !count || !nameIndex || *nameIndex >= *count
        || *entrySize < quint64(layout.sizeAt + word))
        return {};

    const QByteArray table = readAt(file, *tableOffset, *entrySize * *count);
    const Reader tableReader(table, bigEndian);
    const auto section = [&](quint64 index) -> std::optional<Section> {
        const qint64 at = qint64(index * *entrySize);
        const auto nameOffset = tableReader.number(at + layout.nameAt, 4);
        const auto type = tableReader.number(at + layout.typeAt, 4);
        const auto offset = tableReader.number(at + layout.offsetAt, word);
        const auto size = tableReader.number(at + layout.sizeAt, word);
        if (!nameOffset || !type || !offset || !size)
            return std::nullopt;
        return Section {*nameOffset, *type, *offset, *size};
    };

    const auto names = section(*nameIndex);
    if (!names || names->size > quint64(kMaxNameTable))
        return {};
    const QByteArray nameTable = readAt(file, names->offset, names->size);
    const QByteArray wanted = name + '\0';
    for (quint64 i = 0; i < *count; ++i) {
        const auto candidate = section(i);
        if (!candidate || candidate->type == kNoBits
            || candidate->name + quint64(wanted.size()) > quint64(nameTable.size())
            || nameTable.mid(qsizetype(candidate->name), wanted.size()) != wanted)
            continue;
        if (candidate->size > quint64(maxSize))
            return {};
        return readAt(file, candidate->offset, candidate->size);
    }
    return {};
}

} // namespace ElfSection
