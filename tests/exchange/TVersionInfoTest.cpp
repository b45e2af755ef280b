// The version record: written by the build into real programs, read back from any file.
#include "TVersionInfo.h"
#include "ElfBuilder.h"
#include "VersionRecord.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

QByteArray record(const VersionRecord::Bytes &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    // The counter gives each written file a new name within the run, so cases sharing one
    // temporary folder never overwrite each other; a failed open is reported but the path is still
    // returned.
    static int serial = 0;
    const QString path = dir.filePath(QStringLiteral("file%1").arg(++serial));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(TVersionInfo, ReadsTheRecordTheBuildPutsIntoPrograms)
{
    const struct
    {
        const char *file;
        const char *expected;
    } cases[] = {
        {VERSION_FIXTURE_PATH, "2.0.0.58"}, // a program built with 2.0.0.58
        {MINDQUILL_PATH, MQ_VERSION_STRING}, // the program itself
        {MQNOTE_PATH, MQ_VERSION_STRING}, // its command-line companion
    };
    // Each file is read by path through the constructor alone, and the trace names the file of a
    // failing case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const TVersionInfo info(QString::fromUtf8(c.file));
        EXPECT_TRUE(info.FValid);
        EXPECT_EQ(info.FileVersionString(), QString::fromLatin1(c.expected));
    }
    const TVersionInfo fixture(QStringLiteral(VERSION_FIXTURE_PATH));
    EXPECT_EQ(fixture.GetFileVersion(), (quint64(2) << 48) | 58u)
        << "high 32 bits: parts 1 and 2; low 32 bits: parts 3 and 4";
    ASSERT_EQ(fixture.FTranslationCount, 1);
    ASSERT_NE(fixture.FTranslations, nullptr);
    EXPECT_EQ(QByteArray(fixture.FTranslations, 4), QByteArray("\x09\x08\xe9\xfd", 4))
        << "British English, code page 65001";
}

TEST(TVersionInfo, ReadsAllClassesAndByteOrders)
{
    QTemporaryDir dir;
    // All four combinations of 32/64-bit class and byte order carry the same record, so the reader
    // has to honour both header fields.
    for (const bool is64 : {false, true}) {
        for (const bool bigEndian : {false, true}) {
            SCOPED_TRACE(testing::Message() << "64-bit " << is64 << ", big-endian " << bigEndian);
            ElfBuilder elf;
            elf.is64 = is64;
            elf.bigEndian = bigEndian;
            elf.sections = {{".text", QByteArray(40, '\x90')},
                            {".mq_version", record(VersionRecord::make<65535, 1, 300, 4>())}};
            const TVersionInfo info(writeFile(dir, elf.build()));
            EXPECT_EQ(info.FileVersionString(), QStringLiteral("65535.1.300.4"));
        }
    }
}

// Every damaged or foreign file gives an invalid object and 0.0.0.0, and no read outside the file.
TEST(TVersionInfo, FilesWithoutAUsableRecordGiveZeros)
{
    QTemporaryDir dir;
    const QByteArray good = record(VersionRecord::make<2, 0, 0, 58>());
    // Builds an ELF holding a single section with the given bytes and name, so one case can vary
    // the record or the section name alone.
    const auto elfWith = [](const QByteArray &recordBytes, const char *name = ".mq_version") {
        ElfBuilder elf;
        elf.sections = {{name, recordBytes}};
        return elf;
    };
    // Builds a sound file around the good record, then lets the case patch the raw bytes, using
    // the builder's layout fields to find the header or section entry to change.
    const auto damaged = [&](const std::function<void(ElfBuilder &, QByteArray &)> &change) {
        ElfBuilder elf = elfWith(good);
        QByteArray bytes = elf.build();
        change(elf, bytes);
        return bytes;
    };
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool valid; // a record is there, but without a file version
    } cases[] = {
        {"empty file", {}, false},
        {"plain text", "2.0.0.58\n", false},
        {"ELF without the section", elfWith(good, ".data").build(), false},
        {"section named with a longer name", elfWith(good, ".mq_version2").build(), false},
        {"wrong magic", elfWith("XQVRSN01" + good.mid(8)).build(), false},
        {"record shorter than its magic", elfWith(good.left(6)).build(), false},
        {"section without bytes in the file", damaged([](ElfBuilder &elf, QByteArray &bytes) {
             // Writes the value 8 as four bytes at offset 4 of the entry one entry size past the
             // table start; the case name states the effect.
             elf.put(bytes, elf.sectionTableOffset + elf.sectionEntrySize + 4, 8, 4);
         }),
         false},
        {"section table beyond the end",
         damaged([](ElfBuilder &elf, QByteArray &bytes) { elf.put(bytes, 0x28, 1u << 30, 8); }),
         false},
        {"section data beyond the end", damaged([](ElfBuilder &elf, QByteArray &bytes) {
             // An offset just below 2^64 also makes offset plus size wrap past 64 bits for any
             // section longer than four bytes, so comparing only offset + size with the file
             // length would not catch it.
             elf.put(bytes, elf.sectionTableOffset + elf.sectionEntrySize + 24, ~0ull - 4, 8);
         }),
         false},
        {"name table index out of range",
         damaged([](ElfBuilder &elf, QByteArray &bytes) { elf.put(bytes, 0x3E, 40, 2); }), false},
        {"truncated in the section table", damaged([](ElfBuilder &elf, QByteArray &bytes) {
             // The file ends inside the section table, so entries after the cut cannot be read
             // from it.
             bytes.truncate(elf.sectionTableOffset + 70);
         }),
         false},
        {"unknown ELF class", damaged([](ElfBuilder &, QByteArray &bytes) { bytes[4] = 3; }),
         false},
        {"fixed information cut short", elfWith(good.left(20)).build(), true},
        {"fixed information longer than the record", damaged([](ElfBuilder &, QByteArray &bytes) {
             // The byte after the eight-byte magic begins the size of the fixed information;
             // setting the next byte to 1 announces 256 more bytes than the record holds while the
             // magic still matches.
             const qsizetype at = bytes.indexOf("MQVRSN01") + 8;
             bytes[at + 1] = 1; // 16 + 256 bytes
         }),
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TVersionInfo info(writeFile(dir, c.bytes));
        // valid is true only where the magic is found but the file version is unusable; the
        // version is zero in every case.
        EXPECT_EQ(info.FValid, c.valid);
        EXPECT_EQ(info.GetFileVersion(), 0u);
        EXPECT_EQ(info.FileVersionString(), QStringLiteral("0.0.0.0"));
    }
    // A path with no file behind it and a path that is a folder both give an invalid object.
    for (const QString &path : {dir.filePath(QStringLiteral("missing")), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        const TVersionInfo info(path);
        EXPECT_FALSE(info.FValid);
        EXPECT_EQ(info.FileVersionString(), QStringLiteral("0.0.0.0"));
    }
}

} // namespace
