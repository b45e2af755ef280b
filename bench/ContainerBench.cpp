// Packing and unpacking a notebook-sized XML (~100 MB, mostly long Base64 lines of RTF and of
// JPEG-like bytes, built in memory the same way on every run), next to plain zlib measured in
// the same run: level-9 compress2 on one thread, and streaming inflate into a growing buffer. Then
// Base64 decoding and encoding next to Qt's. Each figure is the best of a few runs, since the
// cores are shared. Our large buffers ask for transparent huge pages, the floors' buffers get 4 KB
// pages, whose faults on fresh memory can cost more than the work itself; to give every buffer
// huge pages, run with GLIBC_TUNABLES=glibc.malloc.hugetlb=1. Prints figures and ratios; never
// fails.

#include "BenchSupport.h"

#include "Base64.h"
#include "NotebookContainer.h"

#include <QByteArray>
#include <QFile>

#define ZLIB_CONST // next_in points to const bytes
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace {

using bench::Random;
using bench::zlibCompress9;

const char *const kWords[]
    = {"the",     "notebook", "meeting",  "project", "garden",  "invoice",  "summer",   "report",
       "figures", "remember", "to",       "call",    "about",   "delivery", "and",      "of",
       "a",       "in",       "for",      "with",    "budget",  "draft",    "review",   "kitchen",
       "recipe",  "flour",    "sugar",    "butter",  "oven",    "minutes",  "Thursday", "Monday",
       "London",  "Smith",    "customer", "order",   "number",  "phone",    "address",  "holiday",
       "travel",  "train",    "ticket",   "museum",  "library", "chapter",  "notes",    "lecture"};
constexpr int kWordCount = int(sizeof kWords / sizeof *kWords);

// RTF as a rich text editor writes it: a header, then words with a sprinkle of formatting.
QByteArray rtf(Random &random, int size)
{
    QByteArray s = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                   "{\\f1\\froman\\fcharset0 Times New Roman;}}\r\n{\\colortbl ;\\red0\\green0"
                   "\\blue0;\\red192\\green0\\blue0;}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    static const char *const controls[] = {"\\b ",   "\\b0 ",  "\\i ",  "\\i0 ",   "\\par\r\n",
                                           "\\cf2 ", "\\cf0 ", "\\'e9", "\\fs24 ", "\\fs20 "};
    while (s.size() < size) {
        if (random.below(4) == 0)
            s += controls[random.below(int(std::size(controls)))];
        s += kWords[random.below(kWordCount)];
        s += ' ';
    }
    return s + "\\par\r\n}\r\n";
}

// A JPEG's markers and tables around entropy-coded data, which is as good as random.
QByteArray jpeg(Random &random, int size)
{
    QByteArray s("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x01\x00H\x00H\x00\x00\xFF\xDB\x00\x43",
                 24);
    for (int i = 0; i < 65; ++i)
        s += char(1 + i / 4);
    while (s.size() < size) {
        const uint64_t v = random.next();
        s.append(reinterpret_cast<const char *>(&v), 8);
    }
    return s + "\xFF\xD9";
}

QByteArray notebookXml(qsizetype target)
{
    Random random(20240611);
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Notebook Version=\"2\">\n";
    x.reserve(target + (4 << 20));
    for (int id = 1; x.size() < target; ++id) {
        x += "<Note Id=\"" + QByteArray::number(id) + "\" Title=\""
            + kWords[random.below(kWordCount)] + ' ' + kWords[random.below(kWordCount)]
            + "\" Created=\"2023-04-" + QByteArray::number(10 + random.below(20)) + "\">\n";
        x += "<RichText>" + rtf(random, 2000 + random.below(60000)).toBase64() + "</RichText>\n";
        if (random.below(10) < 4)
            x += "<Picture>" + jpeg(random, 20000 + random.below(300000)).toBase64()
                + "</Picture>\n";
        x += "<PageSettings Orientation=\"0\" Left=\"20\" Right=\"20\" Top=\"25\" Bottom=\"25\"/>\n"
             "<Tasks>\n";
        for (int t = random.below(5); t > 0; --t)
            x += QByteArray("<Task Done=\"") + char('0' + random.below(2)) + "\" Priority=\"2\">"
                + kWords[random.below(kWordCount)] + ' ' + kWords[random.below(kWordCount)]
                + "</Task>\n";
        x += "</Tasks>\n</Note>\n";
    }
    return x + "</Notebook>\n";
}

// Best wall time of `runs` runs, in seconds.
// What a plain reader does: zlib's streaming inflate into a buffer that doubles when full.
QByteArray zlibInflate(const QByteArray &file)
{
    z_stream stream {};
    inflateInit(&stream);
    stream.next_in = reinterpret_cast<const Bytef *>(file.constData());
    stream.avail_in = uInt(file.size());
    QByteArray out(file.size() * 2, Qt::Uninitialized);
    int result = Z_OK;
    while (result == Z_OK) {
        if (qsizetype(stream.total_out) == out.size())
            out.resize(out.size() * 2);
        stream.next_out = reinterpret_cast<Bytef *>(out.data()) + stream.total_out;
        stream.avail_out = uInt(
            std::min<qsizetype>(out.size() - qsizetype(stream.total_out), qsizetype(1) << 30));
        result = inflate(&stream, Z_NO_FLUSH);
    }
    out.truncate(qsizetype(stream.total_out));
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

QByteArray withLineBreaks(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < text.size(); i += 76)
        out += text.mid(i, 76) + "\r\n";
    return out;
}

double mb(qsizetype bytes)
{
    return double(bytes) / 1e6;
}

} // namespace

int main()
{
    QFile loadFile(QStringLiteral("/proc/loadavg"));
    if (loadFile.open(QIODevice::ReadOnly))
        std::printf("load average before the run: %s", loadFile.readLine().constData());

    const QByteArray xml = notebookXml(100 << 20);
    std::printf("notebook XML: %.1f MB\n\n", mb(xml.size()));

    QByteArray zlibFile, ours, oursOnePart;
    const double zlibTime = bench::bestOfRuns(2, [&] { zlibFile = zlibCompress9(xml); });
    const double oursTime = bench::bestOfRuns(3, [&] { ours = NotebookContainer::compress(xml); });
    const double onePartTime
        = bench::bestOfRuns(2, [&] { oursOnePart = NotebookContainer::compress(xml, 1); });
    std::printf("compress   zlib level 9, 1 thread: %7.3f s  %10lld bytes\n", zlibTime,
                static_cast<long long>(zlibFile.size()));
    std::printf("compress   ours, one part:         %7.3f s  %10lld bytes  time %.2f x zlib\n",
                onePartTime, static_cast<long long>(oursOnePart.size()), onePartTime / zlibTime);
    std::printf("compress   ours:                   %7.3f s  %10lld bytes  time %.2f x zlib "
                "(goal <= 0.60), size %.4f x zlib (goal <= 1.01)\n",
                oursTime, static_cast<long long>(ours.size()), oursTime / zlibTime,
                double(ours.size()) / double(zlibFile.size()));
    std::printf("           ours read back by zlib: %s\n\n",
                zlibInflate(ours) == xml ? "identical" : "DIFFERENT");

    QByteArray zlibBack, oursBack;
    const double inflateTime = bench::bestOfRuns(3, [&] { zlibBack = zlibInflate(zlibFile); });
    const double decompressTime
        = bench::bestOfRuns(3, [&] { oursBack = NotebookContainer::decompress(zlibFile); });
    std::printf("decompress zlib streaming inflate: %7.3f s  %6.0f MB/s of XML\n", inflateTime,
                mb(xml.size()) / inflateTime);
    std::printf("decompress ours:                   %7.3f s  %6.0f MB/s of XML  time %.2f x zlib "
                "(%s)\n\n",
                decompressTime, mb(xml.size()) / decompressTime, decompressTime / inflateTime,
                oursBack == xml && zlibBack == xml ? "both identical" : "DIFFERENT");

    // Base64 of 48 MB of the notebook's kind of content: RTF and JPEG-like bytes.
    Random random(4648);
    QByteArray bytes;
    while (bytes.size() < (48 << 20))
        bytes += random.below(2) ? rtf(random, 200000) : jpeg(random, 200000);
    const QByteArray text = bytes.toBase64();
    const QByteArray brokenText = withLineBreaks(text);
    QByteArray decoded, qtDecoded, encoded, qtEncoded, brokenDecoded, qtBrokenDecoded;
    const double decodeTime = bench::bestOfRuns(5, [&] { decoded = Base64::decode(text); });
    const double qtDecodeTime = bench::bestOfRuns(3, [&] { qtDecoded = QByteArray::fromBase64(text); });
    const double brokenTime = bench::bestOfRuns(5, [&] { brokenDecoded = Base64::decode(brokenText); });
    const double qtBrokenTime
        = bench::bestOfRuns(3, [&] { qtBrokenDecoded = QByteArray::fromBase64(brokenText); });
    // Floor: a copy into a new buffer of the decoded size, which pays the page faults of fresh
    // memory.
    QByteArray copy;
    const double copyTime = bench::bestOfRuns(5, [&] { copy = QByteArray(bytes.constData(), bytes.size()); });
    const double encodeTime = bench::bestOfRuns(5, [&] { encoded = Base64::encode(bytes); });
    const double qtEncodeTime = bench::bestOfRuns(3, [&] { qtEncoded = bytes.toBase64(); });
    const bool same = decoded == bytes && qtDecoded == bytes && brokenDecoded == bytes
        && qtBrokenDecoded == bytes && encoded == qtEncoded && copy == bytes;
    const auto rate
        = [](const QByteArray &data, double seconds) { return mb(data.size()) / seconds; };
    std::printf("Base64 of %.1f MB of text (MB/s of text read or written)\n", mb(text.size()));
    std::printf("decode, one line:          ours %6.0f MB/s   QByteArray::fromBase64 %6.0f MB/s   "
                "%.1f x\n",
                rate(text, decodeTime), rate(text, qtDecodeTime), qtDecodeTime / decodeTime);
    std::printf("decode, lines of 76 + CRLF: ours %5.0f MB/s   QByteArray::fromBase64 %6.0f MB/s   "
                "%.1f x\n",
                rate(brokenText, brokenTime), rate(brokenText, qtBrokenTime),
                qtBrokenTime / brokenTime);
    std::printf("encode:                    ours %6.0f MB/s   QByteArray::toBase64   %6.0f MB/s   "
                "%.1f x\n",
                rate(text, encodeTime), rate(text, qtEncodeTime), qtEncodeTime / encodeTime);
    std::printf("floor: a plain copy of the decoded bytes into a new QByteArray: %6.0f MB/s of "
                "text\n",
                rate(text, copyTime));
    std::printf("results %s\n", same ? "identical" : "DIFFERENT");
    return 0;
}
