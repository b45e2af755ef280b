/*
 * Builds an ELF image in memory for tests. A zeroed header comes first, then each section's bytes,
 * then the section name table padded to an 8-byte boundary. After that comes the section header
 * table: a null entry, the caller's sections in order, and the name table's own entry. build fills
 * in the identification bytes and the header fields for table offset, entry size, entry count and
 * name-table index only at the end, once the layout is known. put writes numbers in the chosen
 * width and byte order, and tests can reuse it with sectionTableOffset and sectionEntrySize to
 * overwrite parts of the result.
 */
#pragma once

#include <QByteArray>
#include <QList>

// Writes small ELF files by hand: a header, the sections' bytes, the section name table and the
// section header table, in either class and byte order. Enough for a section reader.
struct ElfBuilder
{
    struct Section
    {
        QByteArray name;
        QByteArray bytes;
        quint32 type = 1; // SHT_PROGBITS
    };

    bool is64 = true;
    bool bigEndian = false;
    QList<Section> sections;

    // Where the parts went in the last build, for tests that damage them.
    qint64 sectionTableOffset = 0;
    // Both fields are set only by build, so they are zero until the first call.
    qint64 sectionEntrySize = 0;

    QByteArray build()
    {
        const int word = is64 ? 8 : 4;
        const int headerSize = is64 ? 64 : 52;
        sectionEntrySize = is64 ? 64 : 40;

        // The name table starts with a zero byte so that offset 0 names nothing. For example,
        // sections "a" and "bc" get name offsets 1 and 3, and ".shstrtab" then starts at 6.
        QByteArray names(1, '\0');
        QList<quint64> nameOffsets, offsets;
        QByteArray file(headerSize, '\0');
        for (const Section &section : sections) {
            nameOffsets.append(quint64(names.size()));
            names += section.name + '\0';
            offsets.append(quint64(file.size()));
            file += section.bytes;
        }
        const quint64 namesOffset = quint64(file.size());
        const quint64 namesName = quint64(names.size());
        names += ".shstrtab";
        names += '\0';
        file += names;
        // Pads with zeros so the section header table starts at a multiple of 8.
        while (file.size() % 8)
            file += '\0';
        sectionTableOffset = file.size();

        // The null section, ours, then the name table.
        file += QByteArray(sectionEntrySize, '\0');
        for (qsizetype i = 0; i < sections.size(); ++i)
            file += sectionHeader(nameOffsets[i], sections[i].type, offsets[i],
                                  quint64(sections[i].bytes.size()));
        file += sectionHeader(namesName, 3, namesOffset, quint64(names.size()));

        // The count includes the null entry and the name table. Because the name table's header is
        // written last, its index is count - 1, e.g. 3 for two sections.
        const quint16 count = quint16(sections.size() + 2);
        file.replace(0, 16,
                     QByteArray("\x7f"
                                "ELF",
                                4)
                         + char(is64 ? 2 : 1) + char(bigEndian ? 2 : 1) + QByteArray(10, '\x01'));
        put(file, is64 ? 0x28 : 0x20, quint64(sectionTableOffset), word);
        put(file, is64 ? 0x3A : 0x2E, quint64(sectionEntrySize), 2);
        put(file, is64 ? 0x3C : 0x30, count, 2);
        put(file, is64 ? 0x3E : 0x32, quint64(count - 1), 2);
        return file;
    }

    void put(QByteArray &bytes, qsizetype at, quint64 value, int width) const
    {
        for (int i = 0; i < width; ++i) {
            // For value 0x1234 and width 2, little-endian writes 34 12 and big-endian writes 12
            // 34; bytes above the width are dropped.
            const int shift = bigEndian ? 8 * (width - 1 - i) : 8 * i;
            bytes[at + i] = char((value >> shift) & 0xFF);
        }
    }

private:
    // Only name, type, offset and size are filled in; every other field of the entry stays zero.
    QByteArray sectionHeader(quint64 name, quint32 type, quint64 offset, quint64 size) const
    {
        const int word = is64 ? 8 : 4;
        QByteArray header(sectionEntrySize, '\0');
        put(header, 0, name, 4);
        put(header, 4, type, 4);
        put(header, is64 ? 24 : 16, offset, word);
        put(header, is64 ? 32 : 20, size, word);
        return header;
    }
};
