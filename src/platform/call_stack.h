#pragma once
// Call stacks of this process: libunwind walks the frames, elfutils' libdw
// names them (demangled), finds their source lines and, where the debugging
// information locates them in memory, their parameters. Parameters held only
// in registers or described by location expressions other than a frame- or
// register-relative address are listed without a value.
#include "platform/crash_handler.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The type of a parameter in the terms of the Windows debugging help library,
// which the call-stack writer of the core library is built on.
struct ParameterType {
    enum Tag {
        none = 0,
        user_defined = 11,
        pointer = 14,
        basic = 16
    };
    Tag tag = none;        // of the type after all pointer levels
    int basic_type = 0;    // the help library's basic-type code (2 char, 6 int, 8 float ...); 0 for none
    size_t size = 0;       // bytes of the type after all pointer levels
    std::string full_name; // qualified name of a user-defined type, e.g. "tarvo::math::Vector3<float>"
    int pointer_depth = 0;
};

struct FrameParameter {
    std::string name;
    ParameterType type;
    bool has_address = false; // false: the value is not in memory (register, optimised out)
    uintptr_t address = 0;
};

struct CallFrame {
    uintptr_t pc = 0;
    uintptr_t sp = 0;            // the frame's stack pointer
    uintptr_t symbol_offset = 0; // pc less the start of its function; 0 without symbols
    std::string function;        // qualified name without its parameter list; empty without symbols
    std::string file;            // source file, empty when unknown
    int line = 0;
    std::vector<FrameParameter> parameters;
};

// Walks the stack of the crash context's thread from the failing frame
// outwards, at most `max_frames` frames. Runs on any thread of the process while
// the crashed one waits; a context without machine state walks the caller's own stack.
std::vector<CallFrame> walk_call_stack(const CrashContext& context, size_t max_frames);

// Copies `size` bytes at `address` of this process; false when any of them is unreadable.
bool read_memory(uintptr_t address, void* out, size_t size);

// The text of a crash dump file (see crash_dump_format in the implementation):
// the reason, the faulting address, the registers, the frames and the loaded modules.
std::string crash_dump_text(const CrashContext& context, const std::vector<CallFrame>& frames);

} // namespace platform
