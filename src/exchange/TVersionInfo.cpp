/*
 * Reads the version record from a named ELF section of a program file: the record must start with
 * VersionRecord's magic, followed by a length-prefixed fixed-information block and a
 * length-prefixed translation table, all lengths and words little-endian. The constructor keeps
 * the section in FBuffer and points FFixedInfo and FTranslations into it, leaving either null when
 * its block does not fit. GetFileVersion reads two 32-bit words from the fixed block, and
 * FileVersionString splits them into four 16-bit parts.
 */
#include "TVersionInfo.h"

#include "ElfSection.h"
#include "VersionRecord.h"

#include <QtEndian>

namespace {

// Records of later formats may grow; anything this large is no record of ours.
constexpr qint64 kMaxRecordSize = 4096;

quint32 word32(const char *at)
{
    return qFromLittleEndian<quint32>(at);
}

} // namespace

TVersionInfo::TVersionInfo(const QString &fileName)
{
    const QByteArray section
        = ElfSection::read(fileName, VersionRecord::kSectionName, kMaxRecordSize);
    const qsizetype magicSize = qsizetype(VersionRecord::kMagic.size());
    // A section too short for the magic plus one length word, or with other leading bytes, leaves
    // the object invalid with FBuffer null.
    if (section.size() < magicSize + 4
        || !section.startsWith(QByteArrayView(VersionRecord::kMagic.data(), magicSize)))
        return;
    FBuffer = section;
    FValid = true;

    // Each block: its length in 4 bytes, then its bytes. A block that does not fit is absent.
    const char *const begin = FBuffer.constData();
    const quint64 size = quint64(FBuffer.size());
    // Lengths are widened to 64 bits, so a length near 2^32 cannot wrap the sums below and pass
    // the fit checks.
    const quint64 fixedLength = word32(begin + magicSize);
    const quint64 fixedAt = quint64(magicSize) + 4;
    if (fixedLength >= VersionRecord::kFixedInfoSize && fixedAt + fixedLength <= size)
        FFixedInfo = begin + fixedAt;
    // The table follows the fixed block even when that block was too short for kFixedInfoSize and
    // FFixedInfo stayed null.
    const quint64 tableLengthAt = fixedAt + fixedLength;
    if (tableLengthAt + 4 <= size) {
        const quint64 tableLength = word32(begin + tableLengthAt);
        if (tableLength >= 4 && tableLengthAt + 4 + tableLength <= size) {
            FTranslations = begin + tableLengthAt + 4;
            // Integer division drops a partial pair: a 10-byte table gives 2 pairs, and its last 2
            // bytes are ignored.
            FTranslationCount = qint32(tableLength / 4);
        }
    }
}

quint64 TVersionInfo::GetFileVersion() const
{
    if (!FValid || !FFixedInfo)
        return 0;
    return (quint64(word32(FFixedInfo)) << 32) | word32(FFixedInfo + 4);
}

QString TVersionInfo::FileVersionString() const
{
    const quint64 version = GetFileVersion();
    return QStringLiteral("%1.%2.%3.%4")
        .arg(version >> 48)
        .arg((version >> 32) & 0xFFFF)
        .arg((version >> 16) & 0xFFFF)
        .arg(version & 0xFFFF);
}
