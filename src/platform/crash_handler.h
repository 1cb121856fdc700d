#pragma once
// Stand-in for the top-level exception filter: fatal signals (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT), caught on an alternate stack so that a stack
// overflow still reaches the filter, and uncaught C++ exceptions (terminate).
// After the filter the signal's default action runs, so the process ends and
// its exit status shows the signal (SIGABRT for an uncaught exception).
#include <string>

namespace platform {

// The failing thread's state as the filter sees it.
struct CrashContext {
    int signal = 0;                        // the fatal signal; SIGABRT for terminate
    int code = 0;                          // the signal's si_code (FPE_INTDIV ...), 0 when none
    bool stack_overflow = false;           // a SIGSEGV just beyond the thread's stack
    const void* fault_address = nullptr;   // the faulting address, when the signal has one
    const void* machine_context = nullptr; // registers of the failing frame (a ucontext_t)
    bool signal_frame = false;             // the registers are those of a signal, not of a call
    std::string reason;                    // "SIGSEGV", or "terminate: " and the uncaught exception
};

using CrashFilter = void (*)(const CrashContext&);

// Installs `filter` for the fatal signals and as the terminate handler, replacing
// whatever was installed before (it is not chained). A crash while the filter
// runs goes straight to the default action.
void install_crash_handler(CrashFilter filter);

} // namespace platform
