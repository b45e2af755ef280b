#pragma once

// What the fuzz targets share: the dictionary flag and stopping at the first undefined
// behaviour. Included by exactly one source file of each target.
#include <cstring>
#include <vector>

namespace fuzz {

// libFuzzer parses its flags after LLVMFuzzerInitialize returns, so a dictionary added here is
// used by every run (./mq fuzz included) unless the command line already names one.
// `flag` is "-dict=" followed by the dictionary's path; it must outlive the run.
inline void addDictionaryFlag(int *argc, char ***argv, char *flag)
{
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], "-dict=", 6) == 0)
            return;
    }
    static std::vector<char *> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, flag);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
}

} // namespace fuzz

// The build lets UndefinedBehaviorSanitizer report and go on; here a report must stop the run so
// that libFuzzer keeps the input (UBSAN_OPTIONS still overrides this).
extern "C" const char *__ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}
