/*
 * Checks Base64::encode and Base64::decode against short fixed vectors and against Qt's own
 * QByteArray::toBase64 and fromBase64. Decode is held to skipping every byte outside the alphabet,
 * padding included, and to accepting final groups that lack padding. Random inputs come from
 * std::mt19937 with fixed seeds, so a failing case comes back with the same bytes on every run.
 */
#include "Base64.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

#include <random>
#include <string_view>

using namespace std::literals;

namespace {

// Keeps the low 8 bits of each generator output; every byte of the uninitialized array is
// overwritten before it is returned.
QByteArray randomBytes(std::mt19937 &random, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Text as other programs write it: broken into lines of `width` characters.
QByteArray withLineBreaks(const QByteArray &text, qsizetype width, const char *lineBreak)
{
    QByteArray out;
    // A break follows every slice, the last one too, and empty text gives empty output. For
    // example, "abcdef" with width 4 and "\n" becomes "abcd\nef\n".
    for (qsizetype i = 0; i < text.size(); i += width) {
        out += text.mid(i, width);
        out += lineBreak;
    }
    return out;
}

TEST(Base64, EncodesAndDecodesRfc4648Vectors)
{
    // The inputs grow one byte at a time, so each remainder modulo 3 is covered: remainders of one
    // byte end in "==", of two bytes in "=", and of none in no padding.
    const struct
    {
        const char *bytes;
        const char *text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Base64::encode(QByteArrayView(c.bytes)), QByteArray(c.text)) << c.bytes;
        EXPECT_EQ(Base64::decode(QByteArrayView(c.text)), QByteArray(c.bytes)) << c.text;
    }
}

TEST(Base64, EncodesEveryByteValue)
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    // Slices from offsets 0, 1 and 2 are 256, 255 and 254 bytes long, so the last group holds one,
    // zero and two bytes in turn.
    for (int start = 0; start < 3; ++start) {
        const QByteArray slice = bytes.mid(start);
        EXPECT_EQ(Base64::encode(slice), slice.toBase64()) << start;
        EXPECT_EQ(Base64::decode(slice.toBase64()), slice) << start;
    }
}

TEST(Base64, DecodeSkipsCharactersOutsideTheAlphabet)
{
    const struct
    {
        std::string_view text;
        std::string_view bytes;
    } cases[] = {
        {"Zm9v\r\nYmFy"sv, "foobar"sv},
        {"Zm9v\nYmFy\n"sv, "foobar"sv},
        {" Z m 9 v Y m F y "sv, "foobar"sv},
        {"\tZm9vYmFy\t"sv, "foobar"sv},
        {"Zm-9v_Ym.Fy!"sv, "foobar"sv},
        {"Z\xC3\xA9m9vYmFy"sv, "foobar"sv},
        {"Zm9v\0YmFy"sv, "foobar"sv},
        {"==Zm9vYmFy=="sv, "foobar"sv},
        {"Zm9vYg"sv, "foob"sv}, // a final group of two characters gives one byte
        {"Zm9vYmE"sv, "fooba"sv}, // of three, two bytes
        {"Zm9vY"sv, "foo"sv}, // a lone character is dropped
        {"Zm\n9vY\r\nmE"sv, "fooba"sv},
        {"\r\n\r\n"sv, ""sv},
        {"="sv, ""sv},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Base64::decode(c.text), QByteArrayView(c.bytes).toByteArray()) << c.text;
}

TEST(Base64, AgreesWithQtOnRandomBytesOfManyLengths)
{
    std::mt19937 random(4648);
    QList<qsizetype> lengths;
    for (qsizetype n = 0; n <= 200; ++n)
        lengths << n;
    // The sweep from 0 to 200 already covers every remainder modulo 3 many times; these larger
    // lengths add long runs through the same code.
    lengths << 4095 << 4096 << 4097 << 65536 + 1 << 300001;
    for (const qsizetype length : lengths) {
        const QByteArray bytes = randomBytes(random, length);
        const QByteArray text = bytes.toBase64();
        // ASSERT stops at the first bad length, so a single fault is not repeated for every later
        // length.
        ASSERT_EQ(Base64::encode(bytes), text) << length;
        ASSERT_EQ(Base64::decode(text), bytes) << length;
        // A width of 76 is a multiple of 4, so breaks fall between groups. A width of 61 leaves 1
        // modulo 4, so successive breaks land at every offset inside a group.
        ASSERT_EQ(Base64::decode(withLineBreaks(text, 76, "\r\n")), bytes) << length;
        ASSERT_EQ(Base64::decode(withLineBreaks(text, 61, "\n")), bytes) << length;
    }
}

TEST(Base64, DecodeAgreesWithQtOnMixedText)
{
    // Alphabet characters mixed with padding, white space and other bytes in random runs, so the
    // decoder keeps leaving and rejoining its fast path at every offset within a group.
    const QByteArray characters
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=\r\n \t-_.\x80\xff";
    std::mt19937 random(1950);
    for (int round = 0; round < 400; ++round) {
        const qsizetype length = random() % 600;
        const int foreignPercent = int(random() % 30);
        QByteArray text;
        while (text.size() < length) {
            const bool foreign = int(random() % 100) < foreignPercent;
            // An index of 64 plus a value below the count of the extra characters picks only from
            // the foreign characters; the other branch picks only from the alphabet.
            text += foreign ? characters[64 + random() % (characters.size() - 64)]
                            : characters[random() % 64];
        }
        // Qt's decoder with its default options also skips invalid characters, so it serves as the
        // reference for any mix of characters.
        ASSERT_EQ(Base64::decode(text), QByteArray::fromBase64(text)) << text.constData();
    }
}

} // namespace
