#pragma once

// What the fuzz targets share: default flags (dictionary, input size) and stopping at the first
// undefined behaviour. Included by exactly one source file of each target.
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

} // namespace fuzz

// The build lets UndefinedBehaviorSanitizer report and go on; here a report must stop the run so
// that libFuzzer keeps the input (UBSAN_OPTIONS still overrides this).
extern "C" const char *__ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}
