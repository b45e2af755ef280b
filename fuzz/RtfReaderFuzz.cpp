// Feeds arbitrary bytes to the RTF reader, writes the resulting document with the RTF writer and
// reads that output back, so the reader, the document builder and the writer all see odd input.

#include "FuzzSupport.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static char dictionary[] = "-dict=" MQ_RTF_DICTIONARY;
    fuzz::QtArguments &qt = fuzz::start(argc, argv, dictionary);
    static QGuiApplication app(qt.argc, qt.argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // No copy: reads past the end of the input are caught by AddressSanitizer.
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    QTextDocument document;
    rtf::RtfReader::read(input, document);
    const QByteArray written = rtf::RtfWriter::write(document);
    QTextDocument reread;
    rtf::RtfReader::read(written, reread);
    return 0;
}
