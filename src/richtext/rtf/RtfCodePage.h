#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace rtf {

// Decodes the 8-bit text of an RTF file: a single-byte table for every Windows code page, and
// lead-byte detection plus pair decoding for the East Asian double-byte ones.
class RtfCodePage
{
public:
    // The code page object for a Windows code page number; unknown numbers give Windows-1252.
    static const RtfCodePage &get(int codePage);
    // The Windows code page that an RTF \fcharset value stands for; 0 when it means "the default".
    static int forCharset(int charset);

    int number() const { return m_number; }
    bool isDoubleByte() const { return m_doubleByte; }
    bool isLeadByte(uint8_t byte) const { return m_lead[byte]; }
    char16_t single(uint8_t byte) const { return m_table[byte]; }
    // The character(s) of a lead byte and its trail byte; U+FFFD when the pair is not valid.
    QString pair(uint8_t lead, uint8_t trail) const;

private:
    explicit RtfCodePage(int number);

    int m_number;
    bool m_doubleByte = false;
    std::array<char16_t, 256> m_table{};
    std::array<bool, 256> m_lead{};
};

// Windows-1252 encoding of one character for the writer: the byte, or -1 when it has none.
int encodeWindows1252(char16_t ch);

// Text of a plain text file: UTF-8 when the bytes are valid UTF-8 (with or without BOM), else
// Windows-1252.
QString decodePlainText(const QByteArray &bytes);

} // namespace rtf
