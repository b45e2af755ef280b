#include "Base64.h"

#include "LargeBuffers.h"

#include <QtEndian>

#include <array>
#include <cstdint>
#include <cstring>

namespace Base64 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Any character outside the alphabet maps to a value with this bit set.
constexpr uint32_t kForeign = 0x80000000u;

// Two output characters for every 12-bit value: one lookup per half of a 3-byte group.
constexpr std::array<std::array<char, 2>, 4096> makePairTable()
{
    std::array<std::array<char, 2>, 4096> table {};
    for (int i = 0; i < 4096; ++i)
        table[i] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
    return table;
}
constexpr auto kPairs = makePairTable();

// The 6-bit value of a character already moved to its place in the 24-bit group at position
// `slot` (0 is the first character), or kForeign.
constexpr std::array<uint32_t, 256> makeDecodeTable(int slot)
{
    std::array<uint32_t, 256> table {};
    table.fill(kForeign);
    for (uint32_t v = 0; v < 64; ++v)
        table[static_cast<unsigned char>(kAlphabet[v])] = v << (18 - 6 * slot);
    return table;
}
constexpr std::array<std::array<uint32_t, 256>, 4> kDecode
    = {makeDecodeTable(0), makeDecodeTable(1), makeDecodeTable(2), makeDecodeTable(3)};
constexpr const auto &kValue = kDecode[3]; // plain 6-bit values

inline void putGroup(char *out, uint32_t group)
{
    out[0] = static_cast<char>(group >> 16);
    out[1] = static_cast<char>(group >> 8);
    out[2] = static_cast<char>(group);
}

} // namespace

QByteArray encode(QByteArrayView bytes)
{
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    QByteArray text((n + 2) / 3 * 4, Qt::Uninitialized);
    LargeBuffers::adviseHugePages(text.data(), text.size());
    char *out = text.data();

    qsizetype i = 0;
    for (; i + 3 <= n; i += 3, out += 4) {
        const uint32_t group = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        std::memcpy(out, kPairs[group >> 12].data(), 2);
        std::memcpy(out + 2, kPairs[group & 0xFFF].data(), 2);
    }
    if (n - i == 1) {
        const uint32_t group = uint32_t(in[i]) << 16;
        std::memcpy(out, kPairs[group >> 12].data(), 2);
        out[2] = out[3] = '=';
    } else if (n - i == 2) {
        const uint32_t group = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8;
        std::memcpy(out, kPairs[group >> 12].data(), 2);
        out[2] = kAlphabet[(group >> 6) & 63];
        out[3] = '=';
    }
    return text;
}

QByteArray decode(QByteArrayView text)
{
    const auto *in = reinterpret_cast<const unsigned char *>(text.data());
    const qsizetype n = text.size();
    QByteArray bytes(n / 4 * 3 + 2, Qt::Uninitialized);
    LargeBuffers::adviseHugePages(bytes.data(), bytes.size());
    char *const begin = bytes.data();
    char *out = begin;

    // Whole groups of four alphabet characters go through the fast loop. A group holding any
    // other character is taken one character at a time until a group is complete again, so a
    // line break costs a few slow steps and the rest of the line runs fast again.
    uint32_t pending = 0; // bits of the group being gathered slowly
    int pendingCount = 0;
    qsizetype i = 0;
    while (i < n) {
        for (; i + 4 <= n; i += 4, out += 3) {
            const uint32_t group = kDecode[0][in[i]] | kDecode[1][in[i + 1]] | kDecode[2][in[i + 2]]
                | kDecode[3][in[i + 3]];
            if (group & kForeign)
                break;
            // One 4-byte store; its last byte is overwritten next (the buffer has room for it).
            const uint32_t bigEndian = qToBigEndian(group << 8);
            std::memcpy(out, &bigEndian, 4);
        }
        do {
            if (i == n)
                break;
            const uint32_t value = kValue[in[i++]];
            if (value & kForeign)
                continue;
            pending = pending << 6 | value;
            if (++pendingCount == 4) {
                putGroup(out, pending);
                out += 3;
                pending = 0;
                pendingCount = 0;
            }
        } while (pendingCount != 0);
    }
    if (pendingCount == 2) {
        *out++ = static_cast<char>(pending >> 4);
    } else if (pendingCount == 3) {
        *out++ = static_cast<char>(pending >> 10);
        *out++ = static_cast<char>(pending >> 2);
    }
    bytes.truncate(out - begin);
    return bytes;
}

qsizetype firstInvalid(QByteArrayView text)
{
    qsizetype significant = 0;
    int padding = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if (c == '=') {
            // Padding fills the third and fourth place of the last group only.
            if (++padding > 2 || significant % 4 < 2)
                return i;
        } else if ((kValue[static_cast<unsigned char>(c)] & kForeign) || padding > 0) {
            return i;
        }
        ++significant;
    }
    return significant % 4 == 0 ? -1 : text.size();
}

} // namespace Base64
