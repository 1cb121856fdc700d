#pragma once
// What a crash report tells about a crash in the terms of a Windows exception record: the
// exception code, the failing instruction, the registers, and where an address lies in the
// loaded modules (module file, segment number from 1 and offset in that segment).
#include "platform/crash_handler.h"

#include <cstdint>
#include <string>

namespace platform {

// The code Windows raises for this kind of crash: access violation for SIGSEGV, stack
// overflow, integer divide by zero and the other arithmetic faults, illegal instruction,
// misalignment for SIGBUS; a C++ exception (0xE06D7363) when terminate ended the program;
// STATUS_FATAL_APP_EXIT for any other abort.
uint32_t crash_exception_code(const CrashContext& context);

struct CrashRegisters {
    uint64_t rax = 0, rbx = 0, rcx = 0, rdx = 0, rsi = 0, rdi = 0;
    uint64_t rip = 0, rsp = 0, rbp = 0, flags = 0;
    uint16_t cs = 0, ss = 0, ds = 0, es = 0, fs = 0, gs = 0;
};
// The registers of the crash's machine state; zero without one. x86-64 keeps no SS, DS and
// ES in a signal's state: they read 0.
CrashRegisters crash_registers(const CrashContext& context);

struct LogicalAddress {
    std::string module; // path of the module file; empty when no module holds the address
    uint32_t section = 0;
    uintptr_t offset = 0;
};
LogicalAddress logical_address(uintptr_t address);

// The calling thread's identifier as the system numbers it.
uint32_t current_thread_id();
// The system's name, release, version and machine, as uname gives them.
std::string system_version_text();

} // namespace platform
