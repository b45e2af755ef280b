#pragma once

#include <cstdint>
#include <string_view>

namespace rtf {

// The value of a hexadecimal digit, or -1 for any other character.
inline int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct RtfToken
{
    enum Type : uint8_t {
        End,
        GroupOpen,
        GroupClose,
        ControlWord,   // word, hasParam, param
        ControlSymbol, // symbol (the character after the backslash)
        HexByte,       // \'hh: byte
        Text,          // text: a run of literal bytes
    };
    Type type = End;
    bool hasParam = false;
    char symbol = 0;
    uint8_t byte = 0;
    int32_t param = 0;
    std::string_view word;
    std::string_view text;
};

// Splits RTF bytes into tokens. Line breaks and NUL bytes between tokens carry no meaning and are
// dropped; a backslash followed by a line break is returned as the control word "par".
class RtfLexer
{
public:
    explicit RtfLexer(std::string_view data) : m_data(data) { }

    RtfToken next();
    // The next count bytes as raw data (after \binN), fewer when the input ends first.
    std::string_view takeBinary(int64_t count);
    size_t position() const { return m_pos; }

private:
    std::string_view m_data;
    size_t m_pos = 0;
};

} // namespace rtf
