/*
 * Translates a caught crash into the terms of a Windows exception record. Two functions read a
 * CrashContext, one for the exception code and one for the registers. logical_address works from a
 * bare address and asks the dynamic loader twice: first for the file name of the module, then for
 * its load segments. What cannot be found comes back as zeros or empty strings, not as an error.
 */
#include "platform/crash_details.h"

#include <csignal>

#include <dlfcn.h>
#include <link.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

namespace platform {

namespace {

struct SegmentSearch {
    uintptr_t address;
    LogicalAddress* out;
    bool found = false;
};

// Callback of dl_iterate_phdr, run once per loaded module; a nonzero return ends the walk. Only
// PT_LOAD headers count, so numbering starts again at 1 in each module.
int find_segment(dl_phdr_info* info, size_t, void* data) {
    auto& search = *static_cast<SegmentSearch*>(data);
    uint32_t section = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        ++section;
        const uintptr_t start = info->dlpi_addr + header.p_vaddr;
        // The lower bound is tested first, so the unsigned subtraction cannot wrap. For a segment
        // at 0x1000 of size 0x200, address 0x11FF gives offset 0x1FF, while 0x1200 lies outside.
        if (search.address < start || search.address - start >= header.p_memsz)
            continue;
        search.out->section = section;
        search.out->offset = search.address - start;
        search.found = true;
        return 1;
    }
    return 0;
}

} // namespace

uint32_t crash_exception_code(const CrashContext& context) {
    switch (context.signal) {
    case SIGSEGV: return context.stack_overflow ? 0xC00000FD : 0xC0000005;
    case SIGILL: return 0xC000001D;
    case SIGBUS: return 0x80000002;
    case SIGFPE:
        switch (context.code) {
        case FPE_INTDIV: return 0xC0000094;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        case FPE_FLTINV: return 0xC0000090;
        case FPE_FLTSUB: return 0xC000008C;
        default: return 0xC0000090;
        }
    // A prefix test: on_terminate's reasons begin with "terminate", while a signal's reason is its
    // name, "SIGABRT".
    case SIGABRT: return context.reason.rfind("terminate", 0) == 0 ? 0xE06D7363 : 0x40000015;
    default: return 0;
    }
}

CrashRegisters crash_registers(const CrashContext& context) {
    CrashRegisters r;
    if (!context.machine_context)
        return r;
    // The terminate path passes a libunwind context, which on x86-64 is a ucontext_t as well, so
    // one cast serves both.
    const greg_t* g = static_cast<const ucontext_t*>(context.machine_context)->uc_mcontext.gregs;
    r.rax = uint64_t(g[REG_RAX]);
    r.rbx = uint64_t(g[REG_RBX]);
    r.rcx = uint64_t(g[REG_RCX]);
    r.rdx = uint64_t(g[REG_RDX]);
    r.rsi = uint64_t(g[REG_RSI]);
    r.rdi = uint64_t(g[REG_RDI]);
    r.rip = uint64_t(g[REG_RIP]);
    r.rsp = uint64_t(g[REG_RSP]);
    r.rbp = uint64_t(g[REG_RBP]);
    r.flags = uint64_t(g[REG_EFL]);
    // cs, gs and fs in 16 bits each, from the lowest.
    const uint64_t segments = uint64_t(g[REG_CSGSFS]);
    r.cs = uint16_t(segments);
    r.gs = uint16_t(segments >> 16);
    r.fs = uint16_t(segments >> 32);
    return r;
}

LogicalAddress logical_address(uintptr_t address) {
    LogicalAddress out;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(address), &info) == 0)
        return out;
    SegmentSearch search{address, &out};
    dl_iterate_phdr(find_segment, &search);
    if (!search.found)
        return LogicalAddress{};
    out.module = info.dli_fname ? info.dli_fname : "";
    return out;
}

uint32_t current_thread_id() { return uint32_t(::syscall(SYS_gettid)); }

std::string system_version_text() {
    utsname names{};
    if (uname(&names) != 0)
        return {};
    return std::string(names.sysname) + " " + names.release + " " + names.version + " " + names.machine;
}

} // namespace platform
