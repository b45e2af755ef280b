#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The version record a program of ours carries in its ELF section ".mq_version". All numbers are
// little-endian, whatever the machine:
//
//   offset  size  content
//        0     8  the magic "MQVRSN01"
//        8     4  length of the fixed information in bytes (16)
//       12    16  fixed information: file version MS, file version LS, product version MS,
//                 product version LS (each 32 bits; MS holds parts 1 and 2, LS parts 3 and 4,
//                 the first of each pair in the high 16 bits)
//       28     4  length of the translation table in bytes (a multiple of 4)
//       32     4  translation table: pairs of 16-bit language and code page
//
// Only this header and a generated source file go into a program (see mq_embed_version), so it
// needs nothing but the standard library.
namespace VersionRecord {

inline constexpr char kSectionName[] = ".mq_version";
inline constexpr std::array<char, 8> kMagic = {'M', 'Q', 'V', 'R', 'S', 'N', '0', '1'};
inline constexpr std::size_t kFixedInfoOffset = 12;
inline constexpr std::size_t kFixedInfoSize = 16;
inline constexpr std::size_t kSize = 36;
// British English, UTF-8: the language and code page of the program's texts.
inline constexpr std::uint16_t kLanguage = 0x0809;
inline constexpr std::uint16_t kCodePage = 65001;

using Bytes = std::array<unsigned char, kSize>;

namespace detail {

constexpr void put16(Bytes &bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<unsigned char>(value & 0xFF);
    bytes[at + 1] = static_cast<unsigned char>(value >> 8);
}

constexpr void put32(Bytes &bytes, std::size_t at, std::uint32_t value)
{
    put16(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

// A 32-bit word whose high half is `high`, stored little-endian.
constexpr void putPair(Bytes &bytes, std::size_t at, std::uint16_t high, std::uint16_t low)
{
    put32(bytes, at, (std::uint32_t(high) << 16) | low);
}

} // namespace detail

// The record of version major.minor.patch.build. The parts are template arguments so that a part
// outside 0..65535 does not compile.
template<std::uint16_t major, std::uint16_t minor, std::uint16_t patch, std::uint16_t build>
constexpr Bytes make()
{
    Bytes bytes {};
    for (std::size_t i = 0; i < kMagic.size(); ++i)
        bytes[i] = static_cast<unsigned char>(kMagic[i]);
    detail::put32(bytes, 8, kFixedInfoSize);
    for (std::size_t version : {kFixedInfoOffset, kFixedInfoOffset + 8}) {
        detail::putPair(bytes, version, major, minor);
        detail::putPair(bytes, version + 4, patch, build);
    }
    detail::put32(bytes, 28, 4);
    detail::put16(bytes, 32, kLanguage);
    detail::put16(bytes, 34, kCodePage);
    return bytes;
}

} // namespace VersionRecord
