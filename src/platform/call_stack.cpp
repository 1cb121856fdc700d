/*
 * Walks the stack of the running process and describes it for a crash report. libunwind first
 * collects raw frames with their registers, then libdwfl and libdw add function, source line and
 * parameters to each, and crash_dump_text() prints the result. Finding a parameter's address needs
 * the registers of its own frame and the stack pointer of the caller's, so the whole raw walk is
 * done before any frame is described. Missing symbols or debug information leave fields unfilled
 * but do not drop the frame.
 */
#include "platform/call_stack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <cxxabi.h>
#include <dwarf.h>
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#define UNW_LOCAL_ONLY
#include <libunwind.h>
#include <link.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

namespace platform {

namespace {

// DWARF numbers the x86-64 registers as libunwind does: rax 0 ... r15 15, return address 16.
constexpr int register_count = 17;

struct RawFrame {
    uintptr_t pc = 0;
    uintptr_t sp = 0;
    uintptr_t regs[register_count] = {};
    bool reg_valid[register_count] = {};
};

std::vector<RawFrame> walk_raw(const CrashContext& context, size_t max_frames) {
    std::vector<RawFrame> frames;
    unw_context_t registers;
    unw_cursor_t cursor;
    if (context.machine_context) {
        // On x86-64 Linux libunwind's context is a ucontext_t, so the one saved by a signal can be
        // copied straight in. The signal flag tells libunwind that the first program counter is
        // the interrupted instruction itself and not a return address. Without a saved context the
        // walk starts here, in walk_raw().
        std::memcpy(&registers, context.machine_context, sizeof registers);
        if (unw_init_local2(&cursor, &registers, context.signal_frame ? UNW_INIT_SIGNAL_FRAME : 0) != 0)
            return frames;
    } else {
        unw_getcontext(&registers);
        if (unw_init_local(&cursor, &registers) != 0)
            return frames;
    }
    do {
        RawFrame frame;
        unw_word_t value = 0;
        if (unw_get_reg(&cursor, UNW_REG_IP, &value) != 0)
            break;
        frame.pc = value;
        if (unw_get_reg(&cursor, UNW_REG_SP, &value) == 0)
            frame.sp = value;
        for (int r = 0; r < register_count; ++r) {
            // When a register cannot be recovered, `value` still holds an earlier one, so regs[r]
            // may be used only if reg_valid[r] is true.
            frame.reg_valid[r] = unw_get_reg(&cursor, r, &value) == 0;
            frame.regs[r] = value;
        }
        // The frame is stored before stepping on. unw_step() gives 0 at the outermost frame and a
        // negative value on an error, and both keep what has been gathered so far.
        frames.push_back(frame);
    } while (frames.size() < max_frames && unw_step(&cursor) > 0);
    return frames;
}

// "ns::f(int, char*) const" to "ns::f".
std::string without_parameter_list(std::string name) {
    std::string::size_type end = name.size();
    if (name.ends_with(" const"))
        end -= 6;
    if (end == 0 || name[end - 1] != ')')
        return name;
    int depth = 0;
    // Goes backwards to the parenthesis that matches the last one, so nested ones stay inside the
    // list: "f(void (*)(int))" becomes "f". Likewise "A::operator()() const" becomes
    // "A::operator()", keeping the pair that belongs to the name.
    for (std::string::size_type i = end; i-- > 0;) {
        if (name[i] == ')')
            ++depth;
        else if (name[i] == '(' && --depth == 0)
            return name.substr(0, i);
    }
    return name;
}

std::string demangled(const char* symbol) {
    int status = 0;
    char* plain = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    // A name that is not mangled, such as main, makes the demangler fail and is kept as it is.
    // `plain` is then null, which free() accepts. On success the buffer is malloc'ed and belongs
    // to the caller.
    std::string name = status == 0 ? plain : symbol;
    std::free(plain);
    return without_parameter_list(name);
}

Dwarf_Die* type_of(Dwarf_Die* die, Dwarf_Die* result) {
    Dwarf_Attribute attr;
    // The integrating lookup also follows links to an abstract origin or a declaration, where the
    // type of an inlined or separately declared item is kept. In DWARF a missing type stands for
    // void.
    if (!dwarf_attr_integrate(die, DW_AT_type, &attr))
        return nullptr;
    return dwarf_formref_die(&attr, result);
}

std::string qualified_name(Dwarf_Die* die) {
    const char* own = dwarf_diename(die);
    std::string name = own ? own : "";
    Dwarf_Die* scopes = nullptr;
    const int count = dwarf_getscopes_die(die, &scopes);
    // Scopes come innermost first and entry 0 is the type itself, so each step puts a prefix in
    // front: B, then A::B, then ns::A::B. Compile units and other scopes that add nothing to the
    // name are skipped.
    for (int i = 1; i < count; ++i) {
        const int tag = dwarf_tag(&scopes[i]);
        if (tag != DW_TAG_namespace && tag != DW_TAG_class_type && tag != DW_TAG_structure_type)
            continue;
        const char* scope = dwarf_diename(&scopes[i]);
        name = std::string(scope ? scope : "(anonymous namespace)") + "::" + name;
    }
    std::free(scopes);
    return name;
}

int basic_type_code(Dwarf_Die* die, size_t size) {
    Dwarf_Attribute attr;
    Dwarf_Word encoding = 0;
    if (!dwarf_attr(die, DW_AT_encoding, &attr) || dwarf_formudata(&attr, &encoding) != 0)
        return 0;
    const char* name = dwarf_diename(die);
    // Tested by name before the encoding, because wchar_t is a 4-byte signed integer on Linux and
    // would otherwise get the code of an int.
    if (name && std::strcmp(name, "wchar_t") == 0)
        return 3;
    switch (encoding) {
    case DW_ATE_boolean: return 10;
    case DW_ATE_signed_char:
    case DW_ATE_unsigned_char: return 2;
    case DW_ATE_UTF: return size == 1 ? 2 : 3;
    case DW_ATE_float: return 8;
    // Only 8-byte integers have a code of their own. Shorter ones share one, and the size that
    // describe_type() stores tells them apart.
    case DW_ATE_signed: return size == 8 ? 13 : 6;
    case DW_ATE_unsigned: return size == 8 ? 14 : 7;
    default: return 0;
    }
}

ParameterType describe_type(Dwarf_Die* parameter) {
    ParameterType type;
    Dwarf_Die die;
    if (!type_of(parameter, &die))
        return type;
    // Follows pointers down to the type they lead to, dropping typedefs and qualifiers at each
    // level. For `const char**` the depth reaches 2, the const is peeled off and char remains,
    // with basic type 2 and size 1. The size is thus that of the final type, not of the pointer.
    // Kinds not handled below, such as references and arrays, get no tag here.
    for (;;) {
        Dwarf_Die peeled;
        if (dwarf_peel_type(&die, &peeled) == 0)
            die = peeled;
        const int tag = dwarf_tag(&die);
        if (tag == DW_TAG_pointer_type) {
            ++type.pointer_depth;
            Dwarf_Die target;
            // A pointer without a target type is a void pointer, so the walk ends here.
            if (!type_of(&die, &target)) {
                type.tag = ParameterType::basic;
                type.basic_type = 1;
                return type;
            }
            die = target;
            continue;
        }
        const int size = dwarf_bytesize(&die);
        type.size = size > 0 ? size_t(size) : 0;
        if (tag == DW_TAG_base_type) {
            type.tag = ParameterType::basic;
            type.basic_type = basic_type_code(&die, type.size);
        } else if (tag == DW_TAG_structure_type || tag == DW_TAG_class_type || tag == DW_TAG_union_type ||
                   tag == DW_TAG_enumeration_type) {
            type.tag = ParameterType::user_defined;
            type.full_name = qualified_name(&die);
        }
        return type;
    }
}

// The address of a location expression of one operation relative to the frame
// base or to a register; false for anything else.
bool evaluate_address(const Dwarf_Op* ops, size_t count, const RawFrame& frame, bool has_base, uintptr_t base,
                      uintptr_t& address) {
    if (count != 1)
        return false;
    const Dwarf_Op& op = ops[0];
    // The usual place of a parameter on the stack, at a fixed and often negative distance from the
    // frame base: offset -20 from 0x7ffe1000 is 0x7ffe0fec.
    if (op.atom == DW_OP_fbreg && has_base) {
        address = base + Dwarf_Sword(op.number);
        return true;
    }
    if (op.atom >= DW_OP_breg0 && op.atom <= DW_OP_breg16) {
        // The case covers breg0 to breg16, so `r` stays within the 17 entries of the frame's
        // register arrays.
        const int r = op.atom - DW_OP_breg0;
        if (!frame.reg_valid[r])
            return false;
        address = frame.regs[r] + Dwarf_Sword(op.number);
        return true;
    }
    // Serves evaluate_frame_base(), which passes the canonical frame address in as `base`. GCC
    // commonly describes a function's frame base with this operation.
    if (op.atom == DW_OP_call_frame_cfa && has_base) {
        address = base;
        return true;
    }
    return false;
}

// The frame base of a function: an address expression, or a register (clang's rbp) holding it.
bool evaluate_frame_base(const Dwarf_Op* ops, size_t count, const RawFrame& frame, bool has_cfa, uintptr_t cfa,
                         uintptr_t& base) {
    if (count == 1 && ops[0].atom >= DW_OP_reg0 && ops[0].atom <= DW_OP_reg16) {
        const int r = ops[0].atom - DW_OP_reg0;
        // `base` is written even when the register is not valid, so the caller must go by the
        // returned flag.
        base = frame.regs[r];
        return frame.reg_valid[r];
    }
    return evaluate_address(ops, count, frame, has_cfa, cfa, base);
}

// The function holding `address` among the children of `parent`, looking into namespaces: clang
// places a namespace's function definitions inside the namespace, where scope lookup does not go.
bool find_function_in(Dwarf_Die* parent, Dwarf_Addr address, Dwarf_Die& function) {
    Dwarf_Die child;
    if (dwarf_child(parent, &child) != 0)
        return false;
    do {
        const int tag = dwarf_tag(&child);
        if (tag == DW_TAG_subprogram && dwarf_haspc(&child, address) == 1) {
            function = child;
            return true;
        }
        if (tag == DW_TAG_namespace && find_function_in(&child, address, function))
            return true;
    } while (dwarf_siblingof(&child, &child) == 0);
    return false;
}

bool find_function(Dwarf_Die* cu, Dwarf_Addr address, Dwarf_Die& function) {
    Dwarf_Die* scopes = nullptr;
    const int count = dwarf_getscopes(cu, address, &scopes);
    bool found = false;
    // Scopes run from the innermost outwards. Inlined functions carry a different tag and are
    // passed over, so the result is the real function around them, the one that owns the stack
    // frame. The entry is copied out before the array is freed.
    for (int i = 0; i < count && !found; ++i)
        if (dwarf_tag(&scopes[i]) == DW_TAG_subprogram) {
            function = scopes[i];
            found = true;
        }
    std::free(scopes);
    return found || find_function_in(cu, address, function);
}

void add_parameters(Dwfl_Module* module, Dwarf_Addr lookup, const RawFrame& frame, const RawFrame* caller,
                    CallFrame& out) {
    Dwarf_Addr bias = 0;
    Dwarf_Die* cu = dwfl_module_addrdie(module, lookup, &bias);
    if (!cu)
        return;
    Dwarf_Die function_die;
    // libdwfl works with addresses of the running process and DWARF with those of the file, and
    // `bias` is the difference. With a bias of 0x555555554000, address 0x555555555139 is looked up
    // as 0x1139.
    if (find_function(cu, lookup - bias, function_die)) {
        Dwarf_Die* function = &function_die;
        // The canonical frame address of a frame is the stack pointer of its caller.
        const bool has_cfa = caller != nullptr;
        const uintptr_t cfa = caller ? caller->sp : 0;
        bool has_base = false;
        uintptr_t base = 0;
        Dwarf_Attribute attr;
        Dwarf_Op* ops = nullptr;
        size_t ops_count = 0;
        if (dwarf_attr_integrate(function, DW_AT_frame_base, &attr) &&
            dwarf_getlocation_addr(&attr, lookup - bias, &ops, &ops_count, 1) == 1)
            has_base = evaluate_frame_base(ops, ops_count, frame, has_cfa, cfa, base);
        Dwarf_Die child;
        if (dwarf_child(function, &child) == 0) {
            do {
                if (dwarf_tag(&child) != DW_TAG_formal_parameter)
                    continue;
                FrameParameter parameter;
                const char* name = dwarf_diename(&child);
                parameter.name = name ? name : "";
                parameter.type = describe_type(&child);
                // Exactly one location must apply at this address, and it must denote memory. A
                // parameter held in a register is still listed, without an address.
                if (dwarf_attr(&child, DW_AT_location, &attr) &&
                    dwarf_getlocation_addr(&attr, lookup - bias, &ops, &ops_count, 1) == 1)
                    parameter.has_address = evaluate_address(ops, ops_count, frame, has_base, base, parameter.address);
                out.parameters.push_back(std::move(parameter));
            } while (dwarf_siblingof(&child, &child) == 0);
        }
    }
}

// Owns the libdwfl session that maps addresses of this process to modules, symbols and lines. If
// it cannot be set up, dwfl_ stays null and describe() fills in just the program counter and stack
// pointer. Copying is ruled out because two owners would end the same session twice.
class Symbols {
public:
    Symbols() {
        dwfl_ = dwfl_begin(&callbacks_);
        if (!dwfl_)
            return;
        dwfl_report_begin(dwfl_);
        if (dwfl_linux_proc_report(dwfl_, getpid()) != 0 || dwfl_report_end(dwfl_, nullptr, nullptr) != 0) {
            dwfl_end(dwfl_);
            dwfl_ = nullptr;
        }
    }
    ~Symbols() {
        if (dwfl_)
            dwfl_end(dwfl_);
    }
    Symbols(const Symbols&) = delete;
    Symbols& operator=(const Symbols&) = delete;

    void describe(const RawFrame& frame, const RawFrame* caller, bool exact_pc, CallFrame& out) const {
        out.pc = frame.pc;
        out.sp = frame.sp;
        if (!dwfl_)
            return;
        // A return address points after the call; look up the call itself.
        const Dwarf_Addr lookup = exact_pc ? frame.pc : frame.pc - 1;
        Dwfl_Module* module = dwfl_addrmodule(dwfl_, lookup);
        if (!module)
            return;
        GElf_Off offset = 0;
        GElf_Sym symbol_entry;
        if (const char* symbol =
                dwfl_module_addrinfo(module, lookup, &offset, &symbol_entry, nullptr, nullptr, nullptr)) {
            out.function = demangled(symbol);
            // Adds back the byte taken off for the lookup, so the offset fits the reported pc. For
            // a return address 0x20 into a function the lookup finds 0x1f, and 1 is added.
            out.symbol_offset = offset + (frame.pc - lookup);
        }
        if (Dwfl_Line* line = dwfl_module_getsrc(module, lookup)) {
            int number = 0;
            if (const char* file = dwfl_lineinfo(line, nullptr, &number, nullptr, nullptr, nullptr)) {
                out.file = file;
                out.line = number;
            }
        }
        add_parameters(module, lookup, frame, caller, out);
    }

private:
    char* debuginfo_path_ = nullptr;
    // libdwfl keeps pointers to this table and, through it, to debuginfo_path_, so both must live
    // as long as the session.
    Dwfl_Callbacks callbacks_{dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr, &debuginfo_path_};
    Dwfl* dwfl_ = nullptr;
};

const char* const register_names[] = {"rax", "rbx", "rcx", "rdx", "rsi", "rdi", "rbp", "rsp", "r8",
                                      "r9",  "r10", "r11", "r12", "r13", "r14", "r15", "rip"};
// Matches register_names entry by entry: position i in both arrays must be the same register. The
// order is that of the printed dump and not the DWARF numbering used in RawFrame.
const int register_indices[] = {REG_RAX, REG_RBX, REG_RCX, REG_RDX, REG_RSI, REG_RDI, REG_RBP, REG_RSP, REG_R8,
                                REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15, REG_RIP};

std::string hex(uintptr_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%016lx", static_cast<unsigned long>(value));
    return text;
}

// Called by dl_iterate_phdr() once per loaded object, with `data` pointing to the text being
// built. Returning 0 keeps the iteration going, so an object without loadable segments is passed
// over and does not end the list.
int add_module(dl_phdr_info* info, size_t, void* data) {
    auto& out = *static_cast<std::string*>(data);
    uintptr_t low = UINTPTR_MAX, high = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        // Segment addresses are relative to where the object was loaded, so the load address is
        // added. The range runs from the lowest start to the highest end and can include gaps
        // between segments.
        low = std::min<uintptr_t>(low, info->dlpi_addr + header.p_vaddr);
        high = std::max<uintptr_t>(high, info->dlpi_addr + header.p_vaddr + header.p_memsz);
    }
    if (low > high)
        return 0;
    out += "  " + hex(low) + " " + hex(high) + " ";
    // The dynamic linker reports the main program with an empty name.
    out += info->dlpi_name && *info->dlpi_name ? info->dlpi_name : "(program)";
    out += "\n";
    return 0;
}

} // namespace

std::vector<CallFrame> walk_call_stack(const CrashContext& context, size_t max_frames) {
    const std::vector<RawFrame> raw = walk_raw(context, max_frames);
    const Symbols symbols;
    std::vector<CallFrame> frames(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // Only the innermost frame of a signal holds the address of the instruction itself; the
        // other frames hold return addresses.
        const bool exact = i == 0 && context.signal_frame;
        symbols.describe(raw[i], i + 1 < raw.size() ? &raw[i + 1] : nullptr, exact, frames[i]);
    }
    return frames;
}

bool read_memory(uintptr_t address, void* out, size_t size) {
    if (size == 0)
        return true;
    iovec local{out, size};
    iovec remote{reinterpret_cast<void*>(address), size};
    // The kernel does the copying, so an unmapped address gives an error here where a plain read
    // would raise SIGSEGV. A read that stops part-way counts as failure too, though `out` may
    // already hold some bytes.
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == ssize_t(size);
}

// crash_dump_format, version 1: plain text, one item per line.
//   "verdel crash dump 1"
//   "reason: " the signal name or "terminate: " with the uncaught exception
//   "signal: " the signal number
//   "fault address: " 0x and 16 hex digits (zero when the signal has none)
//   "registers:", then one line per register: two blanks, the name, a blank, its value
//     (only when the crash came with the registers of a signal)
//   "frames:", then one line per frame: "  #" index, the program counter, the function
//     ("??" without symbols) and, when known, " at " file ":" line
//   "modules:", then one line per loaded module: its lowest and highest address and its path
std::string crash_dump_text(const CrashContext& context, const std::vector<CallFrame>& frames) {
    std::string out = "verdel crash dump 1\n";
    out += "reason: " + context.reason + "\n";
    out += "signal: " + std::to_string(context.signal) + "\n";
    out += "fault address: " + hex(reinterpret_cast<uintptr_t>(context.fault_address)) + "\n";
    out += "registers:\n";
    // The heading above is written in either case, so a reader of the dump finds the same sections
    // whether or not registers follow.
    if (context.machine_context && context.signal_frame) {
        const auto* uc = static_cast<const ucontext_t*>(context.machine_context);
        for (size_t i = 0; i < std::size(register_names); ++i)
            out += std::string("  ") + register_names[i] + " " + hex(uc->uc_mcontext.gregs[register_indices[i]]) + "\n";
    }
    out += "frames:\n";
    for (size_t i = 0; i < frames.size(); ++i) {
        const CallFrame& f = frames[i];
        out += "  #" + std::to_string(i) + " " + hex(f.pc) + " " + (f.function.empty() ? "??" : f.function);
        if (!f.file.empty())
            out += " at " + f.file + ":" + std::to_string(f.line);
        out += "\n";
    }
    out += "modules:\n";
    dl_iterate_phdr(add_module, &out);
    return out;
}

} // namespace platform
