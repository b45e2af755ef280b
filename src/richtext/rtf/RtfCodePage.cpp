#include "RtfCodePage.h"

#include <QHash>
#include <QStringDecoder>

#include <iconv.h>

#include <memory>
#include <mutex>

namespace rtf {

namespace {

const char *iconvName(int codePage)
{
    switch (codePage) {
    case 437: return "CP437";
    case 850: return "CP850";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 1361: return "JOHAB";
    case 10000: return "MACINTOSH";
    default: return nullptr;
    }
}

// Converts bytes with iconv; returns false when the input is incomplete or invalid.
bool convert(iconv_t cd, const char *in, size_t inLength, QString &out)
{
    char16_t buffer[8];
    char *inPtr = const_cast<char *>(in);
    char *outPtr = reinterpret_cast<char *>(buffer);
    size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLength, &outPtr, &outLeft) == static_cast<size_t>(-1))
        return false;
    // Flush characters a converter may hold back waiting for a combining mark (CP1258).
    if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1))
        return false;
    const auto count = (sizeof buffer - outLeft) / sizeof(char16_t);
    out = QString::fromUtf16(buffer, static_cast<qsizetype>(count));
    return true;
}

struct IconvHandle
{
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    ~IconvHandle()
    {
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    }
};

const std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

RtfCodePage::RtfCodePage(int number) : m_number(number)
{
    for (int b = 0; b < 256; ++b)
        m_table[b] = static_cast<char16_t>(b);
    for (int b = 0; b < 32; ++b)
        m_table[0x80 + b] = kWindows1252High[b];
    const char *name = iconvName(number);
    if (!name) {
        m_number = 1252;
        return;
    }
    IconvHandle handle;
    handle.cd = iconv_open("UTF-16LE", name);
    if (handle.cd == reinterpret_cast<iconv_t>(-1))
        return;
    for (int b = 0x80; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        QString decoded;
        char *inPtr = const_cast<char *>(&byte);
        size_t inLeft = 1;
        char16_t out[4];
        char *outPtr = reinterpret_cast<char *>(out);
        size_t outLeft = sizeof out;
        iconv(handle.cd, nullptr, nullptr, nullptr, nullptr);
        const size_t r = iconv(handle.cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (r == static_cast<size_t>(-1) && errno == EINVAL) {
            m_lead[b] = true;
            m_doubleByte = true;
            m_table[b] = 0xFFFD;
            continue;
        }
        iconv(handle.cd, nullptr, nullptr, &outPtr, &outLeft);
        if (r != static_cast<size_t>(-1) && outLeft < sizeof out)
            m_table[b] = out[0];
        else
            m_table[b] = static_cast<char16_t>(b);
    }
}

const RtfCodePage &RtfCodePage::get(int codePage)
{
    static std::mutex mutex;
    static QHash<int, std::shared_ptr<RtfCodePage>> pages;
    std::lock_guard lock(mutex);
    auto it = pages.find(codePage);
    if (it == pages.end())
        it = pages.insert(codePage, std::shared_ptr<RtfCodePage>(new RtfCodePage(codePage)));
    return *it.value();
}

int RtfCodePage::forCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0; // 1 (default), 2 (symbol) and unknown sets use the document's code page
    }
}

QString RtfCodePage::pair(uint8_t lead, uint8_t trail) const
{
    static std::mutex mutex;
    static QHash<quint32, QString> cache;
    const quint32 key = (static_cast<quint32>(m_number) << 16) | (lead << 8) | trail;
    std::lock_guard lock(mutex);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QString result(QChar(0xFFFD));
    if (const char *name = iconvName(m_number)) {
        IconvHandle handle;
        handle.cd = iconv_open("UTF-16LE", name);
        const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        QString decoded;
        if (handle.cd != reinterpret_cast<iconv_t>(-1) && convert(handle.cd, bytes, 2, decoded)
            && !decoded.isEmpty())
            result = decoded;
    }
    if (cache.size() < 65536)
        cache.insert(key, result);
    return result;
}

int encodeWindows1252(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    if (ch < 0x100)
        return -1; // C1 controls have no byte of their own
    static const QHash<char16_t, int> kHighBytes = [] {
        QHash<char16_t, int> bytes;
        for (int b = 0; b < 32; ++b) {
            if (kWindows1252High[b] >= 0x100)
                bytes.insert(kWindows1252High[b], 0x80 + b);
        }
        return bytes;
    }();
    return kHighBytes.value(ch, -1);
}

QString decodePlainText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    const RtfCodePage &windows1252Page = RtfCodePage::get(1252);
    QString windows1252;
    windows1252.reserve(bytes.size());
    for (const char ch : bytes)
        windows1252.append(QChar(windows1252Page.single(static_cast<uint8_t>(ch))));
    return windows1252;
}

} // namespace rtf
