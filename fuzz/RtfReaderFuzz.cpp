// Feeds arbitrary bytes to the RTF reader, writes the resulting document with the RTF writer and
// reads that output back, so the reader, the document builder and the writer all see odd input.

#include "RtfReader.h"
#include "RtfWriter.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// libFuzzer parses its flags after LLVMFuzzerInitialize returns, so a dictionary added here is
// used by every run (./mq fuzz included) unless the command line already names one.
void addDictionaryFlag(int *argc, char ***argv)
{
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], "-dict=", 6) == 0)
            return;
    }
    static std::vector<char *> args;
    static char flag[] = "-dict=" MQ_RTF_DICTIONARY;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, flag);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
}

} // namespace

// The build lets UndefinedBehaviorSanitizer report and go on; here a report must stop the run so
// that libFuzzer keeps the input (UBSAN_OPTIONS still overrides this).
extern "C" const char *__ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    addDictionaryFlag(argc, argv);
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
