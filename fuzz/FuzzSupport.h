#pragma once

// What the fuzz targets share: default flags (dictionary, input size), the start of Qt, and
// stopping at the first undefined behaviour. Included by exactly one source file of each target.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <vector>

namespace fuzz {

// libFuzzer parses its flags after LLVMFuzzerInitialize returns, so a flag added here is used by
// every run (./mq fuzz included) unless the command line already gives one of the same name.
// `flag` is "-name=value"; it must outlive the run.
inline void addDefaultFlag(int *argc, char ***argv, char *flag)
{
    const size_t nameLength = std::strchr(flag, '=') - flag + 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], flag, nameLength) == 0)
            return;
    }
    static std::vector<std::vector<char *>> lists; // every list handed out stays valid
    std::vector<char *> args(*argv, *argv + *argc);
    args.insert(args.begin() + 1, flag);
    args.push_back(nullptr);
    lists.push_back(std::move(args));
    *argc += 1;
    *argv = lists.back().data();
}

// libFuzzer's default cap of 4 KB never makes an input deep or large enough to reach the limits
// the readers set (nesting, sizes); 256 KB does.
inline void addMaxLenFlag(int *argc, char ***argv)
{
    static char flag[] = "-max_len=262144";
    addDefaultFlag(argc, argv, flag);
}

// What Qt is to see of the command line: the program name only, never libFuzzer's flags.
struct QtArguments
{
    int argc = 1;
    char *argv[2] = {nullptr, nullptr};
};

// The start of every target: the dictionary (a "-dict=" flag) and the input size as default
// flags, the offscreen platform unless one is set, and the arguments for the QApplication.
inline QtArguments &start(int *argc, char ***argv, char *dictionaryFlag)
{
    addDefaultFlag(argc, argv, dictionaryFlag);
    addMaxLenFlag(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QtArguments qt;
    qt.argv[0] = (*argv)[0];
    return qt;
}

// Qt's warnings about broken input would flood the log; critical messages still show.
inline void showOnlyCriticalQtMessages()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
}

} // namespace fuzz

// The build lets UndefinedBehaviorSanitizer report and go on; here a report must stop the run so
// that libFuzzer keeps the input (UBSAN_OPTIONS still overrides this).
extern "C" const char *__ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

// Caches that system libraries fill once per process and never free (the list of the tests,
// tests/support/lsan.supp): windows take their fonts from fontconfig. And libgsf, which opens
// the xls container: on some damaged containers it drops a directory entry (180 bytes) that it
// never frees, after the reader has let go of everything it was given. libgsf allocates through
// glib, and the stack cannot be followed past glib to name libgsf.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libQt6Gui\nleak:libQt6Core\nleak:libdbus\n"
           "leak:libglib-2.0.so\n";
}
