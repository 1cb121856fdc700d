#include "platform/crash_handler.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <exception>
#include <typeinfo>

#include <cxxabi.h>
#define UNW_LOCAL_ONLY
#include <libunwind.h>
#include <pthread.h>
#include <signal.h>

namespace platform {

namespace {

constexpr int fatal_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

std::atomic<CrashFilter> installed_filter{nullptr};
std::atomic<bool> crashing{false};

// Big enough for the filter's own frames under the sanitizers; the stack walk
// itself runs on a thread of its own.
alignas(16) unsigned char alternate_stack[256 * 1024];

const char* signal_name(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

void run_default_action(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
}

// A fault at most a megabyte and a little below the lowest address the thread's stack may
// grow to (the guard gap) or in its lowest page is taken for an overflow.
bool beyond_stack(const void* fault_address) {
    pthread_attr_t attributes;
    if (!fault_address || pthread_getattr_np(pthread_self(), &attributes) != 0)
        return false;
    void* low = nullptr;
    size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &low, &size) == 0;
    pthread_attr_destroy(&attributes);
    if (!known)
        return false;
    const auto fault = reinterpret_cast<uintptr_t>(fault_address);
    const auto bottom = reinterpret_cast<uintptr_t>(low);
    constexpr uintptr_t gap = (1u << 20) + (64u << 10);
    return fault < bottom + 4096 && fault + gap >= bottom;
}

void on_fatal_signal(int signal, siginfo_t* info, void* ucontext) {
    const CrashFilter filter = installed_filter.load();
    if (filter && !crashing.exchange(true)) {
        CrashContext context;
        context.signal = signal;
        context.fault_address = info ? info->si_addr : nullptr;
        context.code = info ? info->si_code : 0;
        context.stack_overflow = signal == SIGSEGV && beyond_stack(context.fault_address);
        context.machine_context = ucontext;
        context.signal_frame = true;
        context.reason = signal_name(signal);
        filter(context);
    }
    // A fault re-executes its instruction on return and dies of the default action;
    // a raised signal (abort) is delivered again as soon as the handler returns.
    run_default_action(signal);
}

std::string uncaught_exception_text() {
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return "terminate";
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
        std::string text = std::string("terminate: ") + (status == 0 ? name : typeid(e).name()) + ": " + e.what();
        std::free(name);
        return text;
    } catch (...) {
        return "terminate: unknown exception";
    }
}

[[noreturn]] void on_terminate() {
    const CrashFilter filter = installed_filter.load();
    if (filter && !crashing.exchange(true)) {
        // The registers of this very frame, which stays alive while the filter runs.
        unw_context_t registers;
        unw_getcontext(&registers);
        CrashContext context;
        context.signal = SIGABRT;
        context.machine_context = &registers;
        context.reason = uncaught_exception_text();
        filter(context);
    }
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

void install_crash_handler(CrashFilter filter) {
    installed_filter.store(filter);
    stack_t stack{};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof alternate_stack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = on_fatal_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : fatal_signals)
        sigaction(signal, &action, nullptr);
    std::set_terminate(on_terminate);
}

} // namespace platform
