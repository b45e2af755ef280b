#include "NotebookContainer.h"

#include "LargeBuffers.h"

#include "AppError.h"
#include "Cancelled.h"

#include <libdeflate.h>
#define ZLIB_CONST // next_in points to const bytes
#include <zlib.h>

#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace NotebookContainer {

namespace {

// CMF 0x78: deflate with a 32 KB window. FLG 0xDA: "maximum compression", no preset dictionary,
// and the check bits that make 0x78DA a multiple of 31.
constexpr char kHeader[] = {'\x78', '\xDA'};
constexpr qsizetype kHeaderSize = 2;
constexpr qsizetype kChecksumSize = 4;
constexpr int kLevel = 9;

// Input below twice this size is packed in one piece. Larger input is cut into parts of at least
// this size, a few per core, so that a core slowed by other work simply takes fewer parts. The
// price is one zlib pass over each part but the last (see makeContinuable).
constexpr qsizetype kMinPartBytes = qsizetype(4) << 20;
constexpr int kPartsPerThread = 4;

// libdeflate wants the whole output buffer up front. Notebooks unpack to about 1.3 (pictures) to
// 5 (text) times their packed size, so the first buffer is generous: pages never written cost no
// memory. When it is still too small the unpacking starts again with twice the room.
constexpr qsizetype kFirstGuessRatio = 8;
constexpr qsizetype kMinFirstGuess = qsizetype(64) << 10;

// zlib takes at most 4 GiB per call.
constexpr qsizetype kMaxZlibChunk = qsizetype(1) << 30;

struct CompressorFree
{
    void operator()(libdeflate_compressor *c) const { libdeflate_free_compressor(c); }
};
struct DecompressorFree
{
    void operator()(libdeflate_decompressor *d) const { libdeflate_free_decompressor(d); }
};

[[noreturn]] void throwTruncated()
{
    throw AppError(QStringLiteral(
        "The notebook file is truncated: it ends before its compressed data is complete."));
}

[[noreturn]] void throwTooLarge(qsizetype limit)
{
    throw AppError(QStringLiteral("The notebook file unpacks to more than %1 MB, more than a "
                                  "notebook may hold; the file is probably damaged.")
                       .arg(double(limit) / (1 << 20), 0, 'g', 4));
}

[[noreturn]] void throwPackingFailed()
{
    throw AppError(QStringLiteral("Packing the notebook failed: the compressor's output does not "
                                  "read back."));
}

// Raw deflate blocks of `data`, the last one marked final.
QByteArray deflateRaw(QByteArrayView data)
{
    std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
        libdeflate_alloc_compressor(kLevel));
    if (!compressor)
        throw std::bad_alloc();
    QByteArray out(qsizetype(libdeflate_deflate_compress_bound(compressor.get(), data.size())),
                   Qt::Uninitialized);
    LargeBuffers::adviseHugePages(out.data(), out.size());
    const size_t written = libdeflate_deflate_compress(compressor.get(), data.data(), data.size(),
                                                       out.data(), out.size());
    if (written == 0) // cannot happen: the bound leaves room
        throwPackingFailed();
    out.truncate(qsizetype(written));
    return out;
}

// Lets another part follow `part`, the output of deflateRaw(). zlib's inflate with Z_BLOCK stops
// at every block boundary and tells the bit position, which finds the header of the final block;
// its BFINAL bit is cleared, and an empty stored block (what zlib's Z_SYNC_FLUSH writes) brings
// the part to a byte boundary.
void makeContinuable(QByteArray &part)
{
    z_stream stream {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        throw std::bad_alloc();
    stream.next_in = reinterpret_cast<const Bytef *>(part.constData());
    stream.avail_in = uInt(part.size()); // a part's output stays far below 4 GiB
    std::vector<Bytef> discard(qsizetype(1) << 16);
    qint64 finalHeaderBit = 0;
    int paddingBits = 0;
    for (;;) {
        stream.next_out = discard.data();
        stream.avail_out = uInt(discard.size());
        if (inflate(&stream, Z_BLOCK) != Z_OK) {
            inflateEnd(&stream);
            throwPackingFailed();
        }
        // Bit 128: stopped right after a block; the low bits count the unused bits (fewer than
        // 8) of the last byte read. Bit 64: that block was the final one.
        if (!(stream.data_type & 128))
            continue;
        const int unusedBits = stream.data_type & 7;
        if (stream.data_type & 64) {
            paddingBits = unusedBits;
            break;
        }
        finalHeaderBit = qint64(stream.total_in) * 8 - unusedBits;
    }
    part.truncate(qsizetype(stream.total_in));
    inflateEnd(&stream);

    auto *bytes = reinterpret_cast<unsigned char *>(part.data());
    bytes[finalHeaderBit / 8] &= ~(1u << (finalHeaderBit % 8));
    bytes[part.size() - 1] &= 0xFFu >> paddingBits;
    // The stored block's three header bits (not final, type 0) are zero: they fit in the padding
    // of the last byte or take one more byte. Then LEN 0 and NLEN 0xFFFF.
    if (paddingBits < 3)
        part.append('\0');
    part.append("\0\0\xFF\xFF", 4);
}

[[noreturn]] void throwOutOfMemory(qsizetype available)
{
    throw AppError(QStringLiteral("The notebook unpacks to more than the %1 MB of memory that are "
                                  "free. Close other programs and open it again.")
                       .arg(double(available) / (1 << 20), 0, 'f', 0));
}

} // namespace

// The two header bytes: deflate, a window of at most 32 KB, valid check bits, no dictionary.
void checkHeader(QByteArrayView file)
{
    if (file.isEmpty())
        throw AppError(QStringLiteral("The notebook file is empty."));
    const auto cmf = static_cast<unsigned char>(file[0]);
    const bool deflateMethod = (cmf & 0x0F) == 8 && (cmf >> 4) <= 7;
    if (deflateMethod && file.size() < kHeaderSize)
        throwTruncated();
    const auto flg = static_cast<unsigned char>(file.size() > 1 ? file[1] : 0);
    if (!deflateMethod || (cmf * 256 + flg) % 31 != 0)
        throw AppError(
            QStringLiteral("The file is not a notebook: it does not begin with a zlib header."));
    if (flg & 0x20)
        throw AppError(QStringLiteral(
            "The file is not a notebook: its zlib stream needs a preset dictionary."));
}

namespace {

// Runs zlib over deflate data that libdeflate refused, to tell the user exactly what is wrong.
[[noreturn]] void explainFailure(QByteArrayView body, qsizetype limit)
{
    z_stream stream {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        throw std::bad_alloc();
    std::vector<Bytef> discard(qsizetype(1) << 16);
    qsizetype fed = 0;
    int result = Z_OK;
    while (result == Z_OK) {
        if (stream.avail_in == 0 && fed < body.size()) {
            const qsizetype chunk = std::min(body.size() - fed, kMaxZlibChunk);
            stream.next_in = reinterpret_cast<const Bytef *>(body.data() + fed);
            stream.avail_in = uInt(chunk);
            fed += chunk;
        }
        stream.next_out = discard.data();
        stream.avail_out = uInt(discard.size());
        result = inflate(&stream, Z_NO_FLUSH);
        if (qsizetype(stream.total_out) > limit) {
            inflateEnd(&stream);
            throwTooLarge(limit);
        }
    }
    const QString reason = QString::fromLatin1(stream.msg ? stream.msg : "unreadable data");
    inflateEnd(&stream);
    if (result == Z_MEM_ERROR)
        throw std::bad_alloc();
    if (result == Z_BUF_ERROR) // every byte read and the stream goes on
        throwTruncated();
    throw AppError(
        QStringLiteral("The notebook file is damaged: its compressed data is corrupt (%1).")
            .arg(reason));
}

struct Inflated
{
    QByteArray data;
    qsizetype consumed = 0; // bytes of deflate data, up to the checksum
};

Inflated inflateBody(QByteArrayView body, qsizetype limit, std::stop_token stop)
{
    std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor)
        throw std::bad_alloc();
    // Pages of the buffer that are never written cost nothing, but those that are must fit in
    // the memory that is free: beyond that the system would swap for minutes or end the program.
    const qint64 free = LargeBuffers::availableMemory();
    const qsizetype cap = free < 0 ? limit : qsizetype(std::min<qint64>(limit, free));
    qsizetype capacity = std::min(std::max(body.size() * kFirstGuessRatio, kMinFirstGuess), cap);
    for (;;) {
        if (stop.stop_requested())
            throw Cancelled();
        QByteArray out(capacity, Qt::Uninitialized);
        LargeBuffers::adviseHugePages(out.data(), out.size());
        size_t consumed = 0;
        size_t produced = 0;
        const libdeflate_result result
            = libdeflate_deflate_decompress_ex(decompressor.get(), body.data(), body.size(),
                                               out.data(), out.size(), &consumed, &produced);
        if (result == LIBDEFLATE_SUCCESS) {
            out.truncate(qsizetype(produced));
            out.squeeze();
            return {out, qsizetype(consumed)};
        }
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE)
            explainFailure(body, limit);
        if (capacity >= cap && cap < limit)
            throwOutOfMemory(cap);
        if (capacity >= limit)
            throwTooLarge(limit);
        capacity = capacity > cap / 2 ? cap : capacity * 2;
    }
}

} // namespace

QByteArray compress(const QByteArray &xml)
{
    const qsizetype threads = qsizetype(std::max(1u, std::thread::hardware_concurrency()));
    return compress(
        xml, std::clamp<qsizetype>(xml.size() / kMinPartBytes, 1, threads * kPartsPerThread));
}

QByteArray compress(const QByteArray &xml, qsizetype partCount)
{
    const qsizetype size = xml.size();
    partCount = std::max<qsizetype>(partCount, 1);
    const qsizetype threads = qsizetype(std::max(1u, std::thread::hardware_concurrency()));

    // Each part is packed without the previous one as dictionary: at a few MB per part that
    // costs next to nothing. Every part but the last is made continuable.
    std::vector<QByteArray> parts(partCount);
    std::atomic<qsizetype> nextPart = 0;
    const auto packParts = [&] {
        for (qsizetype i = nextPart++; i < partCount; i = nextPart++) {
            const qsizetype begin = size * i / partCount;
            const qsizetype end = size * (i + 1) / partCount;
            parts[i] = deflateRaw(QByteArrayView(xml).sliced(begin, end - begin));
            if (i + 1 < partCount)
                makeContinuable(parts[i]);
        }
    };
    std::vector<std::future<void>> helpers;
    for (qsizetype t = 1; t < std::min(threads, partCount); ++t)
        helpers.push_back(std::async(std::launch::async, packParts));
    packParts();
    for (auto &helper : helpers)
        helper.get();

    qsizetype total = kHeaderSize + kChecksumSize;
    for (const QByteArray &part : parts)
        total += part.size();
    QByteArray file;
    file.reserve(total);
    LargeBuffers::adviseHugePages(file.data(), file.capacity());
    file.append(kHeader, kHeaderSize);
    for (QByteArray &part : parts) {
        file.append(part);
        part = QByteArray();
    }
    const uint32_t adler = qToBigEndian(uint32_t(libdeflate_adler32(1, xml.constData(), size)));
    file.append(reinterpret_cast<const char *>(&adler), kChecksumSize);
    return file;
}

namespace {

// The packer's part size: large enough that cutting costs nothing measurable, small enough that
// a part per core stays a small share of a large notebook.
constexpr qsizetype kPackerPartBytes = qsizetype(8) << 20;

} // namespace

Packer::Packer() : m_threads(int(std::max(1u, std::thread::hardware_concurrency())))
{
}

// A packer given up half-way (an error while writing) still waits for its parts, which read
// nothing but their own buffers.
Packer::~Packer() = default;

void Packer::write(const char *data, qsizetype size)
{
    while (size > 0) {
        if (m_pending.capacity() < kPackerPartBytes)
            m_pending.reserve(kPackerPartBytes);
        const qsizetype take = std::min(size, kPackerPartBytes - m_pending.size());
        m_pending.append(data, take);
        data += take;
        size -= take;
        if (m_pending.size() == kPackerPartBytes)
            startPart();
    }
}

void Packer::startPart()
{
    m_adler = libdeflate_adler32(m_adler, m_pending.constData(), size_t(m_pending.size()));
    // Waits for the oldest part while as many are being packed as there are cores.
    qsizetype running = 0;
    for (auto &part : m_parts)
        running += part.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    if (running >= m_threads) {
        for (auto &part : m_parts) {
            if (part.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                part.wait();
                break;
            }
        }
    }
    m_parts.push_back(std::async(std::launch::async, [input = std::move(m_pending)] {
        QByteArray part = deflateRaw(input);
        makeContinuable(part);
        return part;
    }));
    m_pending = QByteArray();
    putReadyParts();
}

void Packer::setOutput(std::function<void(QByteArrayView)> out)
{
    m_out = std::move(out);
    putReadyParts();
}

void Packer::put(QByteArrayView bytes)
{
    if (m_size == 0) {
        m_crc = libdeflate_crc32(0, kHeader, kHeaderSize);
        m_size = kHeaderSize;
        m_out(QByteArrayView(kHeader, kHeaderSize));
    }
    m_crc = libdeflate_crc32(m_crc, bytes.data(), size_t(bytes.size()));
    m_size += bytes.size();
    m_out(bytes);
}

// The packed parts at the front that are done go out, in order; each is freed once written.
void Packer::putReadyParts()
{
    while (m_out && !m_parts.empty()
           && m_parts.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        put(m_parts.front().get());
        m_parts.pop_front();
    }
}

QByteArray Packer::finish()
{
    QByteArray file;
    finish([&](QByteArrayView bytes) { file.append(bytes); });
    return file;
}

quint64 Packer::finish(const std::function<void(QByteArrayView)> &out)
{
    if (!m_out)
        m_out = out;
    m_adler = libdeflate_adler32(m_adler, m_pending.constData(), size_t(m_pending.size()));
    QByteArray last = deflateRaw(m_pending);
    m_pending = QByteArray();
    while (!m_parts.empty()) {
        put(m_parts.front().get()); // each part is freed once written
        m_parts.pop_front();
    }
    put(last);
    const uint32_t adler = qToBigEndian(m_adler);
    put(QByteArrayView(reinterpret_cast<const char *>(&adler), kChecksumSize));
    const quint64 hash = (quint64(m_crc) << 32) ^ quint64(m_size);
    m_adler = 1;
    m_crc = 0;
    m_size = 0;
    m_out = nullptr;
    return hash;
}

quint64 Packer::contentHash(QByteArrayView packed)
{
    return (quint64(libdeflate_crc32(0, packed.data(), size_t(packed.size()))) << 32)
        ^ quint64(packed.size());
}

QByteArray decompress(const QByteArray &file, qsizetype limit, std::stop_token stop)
{
    checkHeader(file);
    limit = std::max<qsizetype>(limit, 0);
    const QByteArrayView body = QByteArrayView(file).sliced(kHeaderSize);
    Inflated inflated = inflateBody(body, limit, stop);
    if (body.size() - inflated.consumed < kChecksumSize)
        throwTruncated();
    const uint32_t stored = qFromBigEndian<uint32_t>(body.data() + inflated.consumed);
    const uint32_t actual = libdeflate_adler32(1, inflated.data.constData(), inflated.data.size());
    if (stored != actual)
        throw AppError(QStringLiteral(
            "The notebook file is damaged: its checksum does not match its contents."));
    return std::move(inflated.data);
}

} // namespace NotebookContainer
