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
    fuzz::addDefaultFlag(argc, argv, dictionary);
    fuzz::addMaxLenFlag(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt must not see libFuzzer's flags: give it the program name only.
    static int qtArgc = 1;
    static char *qtArgv[] = {(*argv)[0], nullptr};
    static QGuiApplication app(qtArgc, qtArgv);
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
