/*
 * Checks NotebookContainer::compress and decompress in both directions against plain zlib. Output
 * of compress must begin with two fixed bytes and be readable by zlib's uncompress, and streams
 * that zlib writes at several settings must read back through decompress. Damaged, truncated and
 * oversized input must fail with an AppError whose message names the kind of failure. decompress
 * takes a limit on the unpacked size, which defaults to NotebookContainer::kMaxInflatedBytes.
 * Every input comes from a seeded generator, and the large samples are built once and shared
 * between tests.
 */
#include "NotebookContainer.h"

#include "AppError.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>
#define ZLIB_CONST // next_in points to const bytes
#include <zlib.h>

#include <algorithm>
#include <random>

namespace {

// Keeps the low 8 bits of each generator output. This copy lives in its own anonymous namespace,
// so it does not clash with the helper of the same name in the Base64 tests.
QByteArray randomBytes(std::mt19937 &random, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// XML shaped like a notebook: small elements, Base64 lines of text (compressible) and of random
// bytes standing for pictures (hardly compressible).
QByteArray notebookLikeXml(qsizetype size, unsigned seed)
{
    static const char *const words[]
        = {"note", "meeting", "garden",   "invoice", "recipe", "the",
           "and",  "of",      "Thursday", "budget",  "draft",  "chapter"};
    // Notes stay small against the whole, so small samples come out close to `size`.
    const qsizetype maxWords = std::clamp<qsizetype>(size / 50, 10, 2000);
    const qsizetype maxPicture = std::clamp<qsizetype>(size / 8, 100, 60000);
    std::mt19937 random(seed);
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Notebook>\n";
    // Growth stops only once `size` is reached, so the result overshoots by up to one note and the
    // closing tag.
    while (xml.size() < size) {
        QByteArray text = "{\\rtf1\\ansi ";
        // The count starts at random() % maxWords and may be zero, which gives a note with an
        // empty body.
        for (qsizetype w = random() % maxWords; w > 0; --w) {
            text += words[random() % std::size(words)];
            // Eight times in nine a word is followed by a space, and otherwise by a paragraph mark
            // and a line break.
            text += random() % 9 ? " " : "\\par\r\n";
        }
        xml += "<Note Title=\"" + QByteArray(words[random() % std::size(words)]) + "\">";
        xml += "<RichText>" + text.toBase64() + "</RichText>";
        // Roughly one note in three carries a picture of random bytes, which leaves part of the
        // sample nearly incompressible.
        if (random() % 3 == 0)
            xml += "<Picture>" + randomBytes(random, random() % maxPicture).toBase64()
                + "</Picture>";
        xml += "</Note>\n";
    }
    return xml + "</Notebook>\n";
}

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions that
// return void.
QByteArray zlibCompress(const QByteArray &data, int level, int windowBits = MAX_WBITS,
                        int memLevel = 8)
{
    z_stream stream {};
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, windowBits, memLevel, Z_DEFAULT_STRATEGY),
              Z_OK);
    // deflateBound gives room for the whole output, so a single deflate call with Z_FINISH has to
    // reach Z_STREAM_END.
    QByteArray out(qsizetype(deflateBound(&stream, data.size())), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<const Bytef *>(data.constData());
    // The narrowing casts assume inputs smaller than uInt can hold; the samples here stay far
    // below that.
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// What plain zlib, as any other program uses it, makes of a file expected to hold `size` bytes.
QByteArray zlibUncompress(const QByteArray &file, qsizetype size)
{
    // The buffer is exactly the expected size, so output longer than `size` makes uncompress fail
    // the EXPECT below instead of passing unnoticed.
    QByteArray out(size, Qt::Uninitialized);
    uLongf length = uLongf(size);
    const int result = uncompress(reinterpret_cast<Bytef *>(out.data()), &length,
                                  reinterpret_cast<const Bytef *>(file.constData()), file.size());
    EXPECT_EQ(result, Z_OK);
    out.truncate(qsizetype(length));
    return out;
}

// The message of the AppError that decompress() throws, or "(no error)".
QString decompressError(const QByteArray &file,
                        qsizetype limit = NotebookContainer::kMaxInflatedBytes)
{
    // Only AppError is caught. Any other exception propagates and fails the calling test.
    try {
        NotebookContainer::decompress(file, limit);
    } catch (const AppError &error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

struct Sample
{
    const char *name;
    QByteArray data;
};

const QList<Sample> &samples()
{
    // A function-local static, so the 10 MB samples are built once on first use and shared by
    // every test. The generator feeds only the random-bytes sample.
    static const QList<Sample> list = [] {
        std::mt19937 random(1950);
        return QList<Sample> {
            {"empty", QByteArray()},
            {"one byte", QByteArray("x")},
            {"small XML",
             QByteArray("<?xml version=\"1.0\"?><Notebook><Note Title=\"A\"/>"
                        "</Notebook>")},
            {"random bytes", randomBytes(random, 300000)},
            {"one repeated byte", QByteArray(9 << 20, 'a')},
            {"10 MB notebook", notebookLikeXml(10 << 20, 1)},
        };
    }();
    // The order is relied on: PacksAboutAsSmallAsZlibAtLevel9 takes the last entry as the large
    // notebook.
    return list;
}

TEST(NotebookContainer, RoundTripsVariedContentThroughPlainZlib)
{
    for (const Sample &sample : samples()) {
        const QByteArray file = NotebookContainer::compress(sample.data);
        ASSERT_GE(file.size(), 2) << sample.name;
        // Even the empty sample must produce a stream that starts with these two bytes.
        EXPECT_EQ(file.left(2), QByteArray("\x78\xDA")) << sample.name;
        // zlib is told the exact original size, so any difference in length or content shows up
        // here.
        EXPECT_EQ(zlibUncompress(file, sample.data.size()), sample.data) << sample.name;
        EXPECT_EQ(NotebookContainer::decompress(file), sample.data) << sample.name;
    }
}

TEST(NotebookContainer, JoinsAnyNumberOfParts)
{
    std::mt19937 random(1951);
    const QByteArray inputs[]
        = {notebookLikeXml(300000, 2), randomBytes(random, 50000), QByteArray("tiny")};
    for (const QByteArray &input : inputs) {
        // The counts include more parts than "tiny" has bytes (7 and 16 against 4), and every
        // result must still read as one stream through plain zlib.
        for (const qsizetype parts : {1, 2, 3, 7, 16}) {
            const QByteArray file = NotebookContainer::compress(input, parts);
            EXPECT_EQ(file.left(2), QByteArray("\x78\xDA"));
            EXPECT_EQ(zlibUncompress(file, input.size()), input)
                << input.size() << " bytes in " << parts << " parts";
            EXPECT_EQ(NotebookContainer::decompress(file), input)
                << input.size() << " bytes in " << parts << " parts";
        }
    }
}

TEST(NotebookContainer, PacksAboutAsSmallAsZlibAtLevel9)
{
    const QByteArray &xml = samples().last().data;
    const QByteArray ours = NotebookContainer::compress(xml);
    const QByteArray zlibs = zlibCompress(xml, 9);
    // A tolerance of 1 percent: if zlib gives 1,000,000 bytes, ours may take up to 1,010,000.
    EXPECT_LE(double(ours.size()), 1.01 * double(zlibs.size()))
        << "ours " << ours.size() << ", zlib " << zlibs.size();
}

TEST(NotebookContainer, ReadsStreamsWrittenByZlib)
{
    const QByteArray inputs[]
        = {QByteArray(), QByteArray("<Notebook/>"), notebookLikeXml(1 << 20, 3)};
    const struct
    {
        int level, windowBits, memLevel;
    } settings[] = {{0, 15, 8}, {1, 15, 8}, {6, 15, 8}, {9, 15, 8}, {9, 15, 9}, {6, 9, 1}};
    for (const QByteArray &input : inputs) {
        for (const auto &s : settings) {
            const QByteArray file = zlibCompress(input, s.level, s.windowBits, s.memLevel);
            EXPECT_EQ(NotebookContainer::decompress(file), input)
                << input.size() << " bytes, level " << s.level << ", window bits " << s.windowBits
                << ", memory level " << s.memLevel;
        }
    }
}

TEST(NotebookContainer, IgnoresBytesAfterTheStream)
{
    const QByteArray xml = notebookLikeXml(20000, 4);
    // Bytes after the end of the stream are not read, so appended text changes nothing.
    EXPECT_EQ(NotebookContainer::decompress(NotebookContainer::compress(xml) + "trailing junk"),
              xml);
}

TEST(NotebookContainer, ReportsEachKindOfDamageClearly)
{
    const QByteArray good = NotebookContainer::compress(notebookLikeXml(20000, 5));
    QByteArray badChecksum = good;
    // Flipping only the lowest bit of the last byte alters the stream's trailing checksum and
    // leaves the compressed data intact.
    badChecksum[badChecksum.size() - 1] = char(badChecksum.back() ^ 0x01);

    // Messages are matched by substring, so only the key words are pinned down and the wording
    // around them may change.
    const struct
    {
        const char *name;
        QByteArray file;
        const char *message;
    } cases[] = {
        {"empty", QByteArray(), "is empty"},
        {"XML text", "<?xml version=\"1.0\"?><Notebook/>", "does not begin with a zlib header"},
        {"gzip", QByteArray::fromHex("1f8b0800000000000003"), "does not begin with a zlib header"},
        {"bad check bits", QByteArray::fromHex("78db0300000000"),
         "does not begin with a zlib header"},
        {"window over 32 KB", QByteArray::fromHex("88980300000001"),
         "does not begin with a zlib header"},
        {"preset dictionary", QByteArray::fromHex("78bb000000000300000001"), "preset dictionary"},
        {"first header byte only", QByteArray::fromHex("78"), "truncated"},
        {"header only", QByteArray::fromHex("78da"), "truncated"},
        {"cut in the middle", good.left(good.size() / 2), "truncated"},
        {"checksum missing", good.chopped(4), "truncated"},
        {"checksum cut short", good.chopped(1), "truncated"},
        {"reserved block type", QByteArray::fromHex("78da07000000000000"),
         "corrupt (invalid block type)"},
        {"stored block lengths", QByteArray::fromHex("78da010500fbff6162636465000000"),
         "corrupt (invalid stored block lengths)"},
        {"wrong checksum", badChecksum, "checksum does not match"},
    };
    for (const auto &c : cases) {
        const QString message = decompressError(c.file);
        EXPECT_TRUE(message.contains(QLatin1String(c.message)))
            << c.name << ": " << message.toStdString();
    }
}

TEST(NotebookContainer, ReportsEveryTruncationAsTruncated)
{
    const QByteArray xml = notebookLikeXml(3000, 6);
    // Every prefix from one byte up to one short of the whole file is tried, for our writer and
    // for zlib alike. The empty prefix is left out because it reports "is empty" instead.
    for (const QByteArray &file : {NotebookContainer::compress(xml), zlibCompress(xml, 9)}) {
        for (qsizetype length = 1; length < file.size(); ++length) {
            const QString message = decompressError(file.left(length));
            ASSERT_TRUE(message.contains(QLatin1String("truncated")))
                << length << " of " << file.size() << ": " << message.toStdString();
        }
    }
}

TEST(NotebookContainer, NeverReturnsAlteredContent)
{
    // Inverting any byte after the header gives an error; only a byte whose changed bits lie in
    // padding that no reader looks at may still read back, and then unchanged.
    const QByteArray xml = notebookLikeXml(3000, 7);
    const QByteArray file = NotebookContainer::compress(xml);
    int errors = 0;
    // The loop starts after the two header bytes. XOR with 0xFF inverts all eight bits of one byte
    // at a time.
    for (qsizetype i = 2; i < file.size(); ++i) {
        QByteArray damaged = file;
        damaged[i] = char(damaged[i] ^ 0xFF);
        try {
            // ASSERT inside the try: a damaged copy that decodes to anything other than the
            // original fails the test at once.
            ASSERT_EQ(NotebookContainer::decompress(damaged), xml) << "byte " << i;
        } catch (const AppError &) {
            ++errors;
        }
    }
    // size minus 2 damaged copies are tried, so at most one may read back. For a 1000-byte file
    // that means 998 tries and at least 997 errors.
    EXPECT_GE(errors, file.size() - 3);
}

TEST(NotebookContainer, StopsAtTheLimit)
{
    // A few KB that unpack to 4 MB, from our writer and from zlib.
    const QByteArray xml(4 << 20, ' ');
    for (const QByteArray &file : {NotebookContainer::compress(xml), zlibCompress(xml, 9)}) {
        // Four megabytes of spaces pack below 10000 bytes, which shows how the limit guards
        // against small files that unpack to far more.
        ASSERT_LT(file.size(), 10000);
        // The limit is inclusive: a limit equal to the unpacked size passes, and one byte less
        // fails.
        EXPECT_EQ(NotebookContainer::decompress(file, xml.size()), xml);
        EXPECT_TRUE(decompressError(file, xml.size() - 1).contains(QLatin1String("more than")));
        // A limit of 1 << 20 bytes is reported as "1 MB".
        EXPECT_TRUE(decompressError(file, 1 << 20).contains(QLatin1String("more than 1 MB")))
            << decompressError(file, 1 << 20).toStdString();
    }
    const QByteArray emptyFile = NotebookContainer::compress(QByteArray());
    // A limit of zero still admits the empty stream, yet one unpacked byte already goes past it.
    EXPECT_EQ(NotebookContainer::decompress(emptyFile, 0), QByteArray());
    EXPECT_TRUE(
        decompressError(NotebookContainer::compress("x"), 0).contains(QLatin1String("more than")));
}

} // namespace
