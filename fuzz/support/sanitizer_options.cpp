// Built into every fuzz target: the sanitizers' and libFuzzer's settings for fuzzing, and the
// process-wide set-up every target shares.
#include <cstring>
#include <vector>

#include "tarvo/log_rules.h"

// Freed memory waits in a small quarantine: the default 256 MiB hands every input fresh pages,
// which cost more than the read itself, while a freed block is still caught long after one
// input's reader has let it go. The allocator keeps the pages it freed instead of giving them back
// every few seconds, which cost a page fault each when the next inputs take them again.
// Each allocation records only four frames of its caller's stack, a tenth of every input's time
// less; a finding replays with ASAN_OPTIONS=malloc_context_size=30 for the whole story.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1:malloc_context_size=4";
}

// libFuzzer's entropic schedule looks every feature an input hits up in its list of rare features,
// and that list holds every feature seen fewer than 256 times: on targets that reach thousands of
// branches the bookkeeping costs more than the input for the first thousand runs, which is all a
// short run has. The targets run without it unless the command line names -entropic itself.
// The log writes nothing: readers log each fault they meet, which would cost a write to the log
// file per input and fill it without end.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    tarvo::global_log_rules().suppress = 1;
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-entropic=", 10) == 0)
            return 0;
    static std::vector<char*> args;
    static char entropic_off[] = "-entropic=0";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, entropic_off);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    return 0;
}
