/*
 * Splits RTF bytes into tokens, one per call to next, each starting where the previous one ended
 * at m_pos. takeBinary lets the caller take the raw bytes that follow \binN without tokenising
 * them, so braces or backslashes in binary data are never read as syntax. The word and text of a
 * token are views into the input, so the input must outlive its tokens. A copy of the lexer has
 * its own position, which lets a caller look ahead without moving the original.
 */
#include "RtfLexer.h"

namespace rtf {

namespace {

inline bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// CR, LF and NUL also end a text run, so the top of next's loop drops them instead of putting them
// into text.
inline bool isPlainTextByte(char c)
{
    return c != '\\' && c != '{' && c != '}' && c != '\r' && c != '\n' && c != '\0';
}

// A run of letters longer than this ends the word after 32 letters. The letters after that are not
// a backslash, so the next call reads them as plain text.
constexpr size_t kMaxWordLength = 32;
// Only the first 10 digits are added up, and 10 digits always fit in int64. Further digits are
// consumed but ignored. For example, \fs99999999999 adds up to 9999999999, which the clamp below
// turns into INT32_MAX.
constexpr int kMaxParamDigits = 10;

} // namespace

RtfToken RtfLexer::next()
{
    RtfToken token;
    const size_t size = m_data.size();
    while (m_pos < size) {
        const char c = m_data[m_pos];
        if (c == '\r' || c == '\n' || c == '\0') {
            ++m_pos;
            continue;
        }
        if (c == '{') {
            ++m_pos;
            token.type = RtfToken::GroupOpen;
            return token;
        }
        if (c == '}') {
            ++m_pos;
            token.type = RtfToken::GroupClose;
            return token;
        }
        if (c != '\\') {
            const size_t start = m_pos;
            while (m_pos < size && isPlainTextByte(m_data[m_pos]))
                ++m_pos;
            token.type = RtfToken::Text;
            token.text = m_data.substr(start, m_pos - start);
            return token;
        }
        // A backslash: control word, control symbol or hex byte.
        ++m_pos;
        // A backslash as the very last byte ends the input without a token.
        if (m_pos >= size)
            break;
        const char d = m_data[m_pos];
        if (isLetter(d)) {
            const size_t start = m_pos;
            while (m_pos < size && isLetter(m_data[m_pos]) && m_pos - start < kMaxWordLength)
                ++m_pos;
            token.type = RtfToken::ControlWord;
            token.word = m_data.substr(start, m_pos - start);
            bool negative = false;
            // A minus sign counts only when a digit follows it. In "\b-x" the word is "b" with no
            // parameter, and "-x" becomes text.
            if (m_pos + 1 < size && m_data[m_pos] == '-' && isDigit(m_data[m_pos + 1])) {
                negative = true;
                ++m_pos;
            }
            if (m_pos < size && isDigit(m_data[m_pos])) {
                int64_t value = 0;
                int digits = 0;
                while (m_pos < size && isDigit(m_data[m_pos])) {
                    if (digits++ < kMaxParamDigits)
                        value = value * 10 + (m_data[m_pos] - '0');
                    ++m_pos;
                }
                if (negative)
                    value = -value;
                if (value > INT32_MAX)
                    value = INT32_MAX;
                if (value < INT32_MIN)
                    value = INT32_MIN;
                token.hasParam = true;
                token.param = static_cast<int32_t>(value);
            }
            // One space after a control word belongs to the word as its delimiter. Further spaces
            // are text.
            if (m_pos < size && m_data[m_pos] == ' ')
                ++m_pos;
            return token;
        }
        // Steps past the character after the backslash, which here is not a letter.
        ++m_pos;
        if (d == '\'') {
            // Both hex digits must be present. If one is missing, only the backslash and the quote
            // have been consumed, so whatever follows is read again as ordinary input.
            const int hi = m_pos < size ? hexDigitValue(m_data[m_pos]) : -1;
            const int lo = m_pos + 1 < size ? hexDigitValue(m_data[m_pos + 1]) : -1;
            if (hi >= 0 && lo >= 0) {
                m_pos += 2;
                token.type = RtfToken::HexByte;
                token.byte = static_cast<uint8_t>(hi * 16 + lo);
                return token;
            }
            continue; // a broken \' escape is dropped
        }
        // Only the first CR or LF after the backslash is consumed here. A following LF is dropped
        // by the top of the loop.
        if (d == '\r' || d == '\n') {
            token.type = RtfToken::ControlWord;
            token.word = "par";
            return token;
        }
        token.type = RtfToken::ControlSymbol;
        token.symbol = d;
        return token;
    }
    token.type = RtfToken::End;
    return token;
}

std::string_view RtfLexer::takeBinary(int64_t count)
{
    if (count <= 0)
        return {};
    // m_pos never exceeds the size, so this cannot underflow. The count is cut to the bytes that
    // are left.
    const size_t available = m_data.size() - m_pos;
    const size_t n = static_cast<size_t>(count) < available ? static_cast<size_t>(count) : available;
    std::string_view result = m_data.substr(m_pos, n);
    m_pos += n;
    return result;
}

} // namespace rtf
