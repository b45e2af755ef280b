#pragma once

#include <QByteArray>

class QTextDocument;

namespace rtf {

// Reads RTF as the programs that write it mean it: text, character and paragraph formats, lists,
// tables and pictures. Any byte sequence gives a document in bounded time and memory; whatever
// cannot be understood is left out.
class RtfReader
{
public:
    // Appends the content of rtf at the end of document.
    static void read(const QByteArray &rtf, QTextDocument &document);
    // True when the bytes begin with "{\rtf" (after white space), the mark of an RTF stream.
    static bool looksLikeRtf(const QByteArray &bytes);

    // Groups nested deeper than this are read but their content is left out.
    static constexpr int kMaxGroupDepth = 1024;
};

} // namespace rtf
