/*
 * Turns a crash context into a text report and delivers it. HandleCrash sets the order: walk the
 * stack, compose the report and title, add the application's information, copy to the clipboard,
 * resolve addresses through a map file, write the file and open the dialog. Addresses are printed
 * as section:offset in a fixed width because the map file step finds them again by that shape. The
 * name of a demo or upload file is left in the class's static fields before the dialog opens.
 */
#include "kavo/app/crash_catcher.h"

#include <algorithm>
#include <sstream>

#include "kavo/app/kavo_app_base.h"
#include "kavo/common.h"
#include "platform/call_stack.h"
#include "platform/crash_details.h"
#include "platform/file_system.h"
#include "tarvo/call_stack.h"

namespace Kavo {

namespace {

struct ExceptionName {
    uint32_t code;
    const char* name;
};

const ExceptionName ExceptionNames[] = {
    {0x40000005, "Segment Notification"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "Single step"},
    {0x00000000, "Wait 0"},
    {0x00000080, "Abandoned Wait 0"},
    {0x000000C0, "User APC"},
    {0x00000102, "Timeout"},
    {0x00000103, "Pending"},
    {0x80000001, "Guard Page Violation"},
    {0x80000002, "Data Type Misalignment"},
    {0xC0000005, "Access Violation"},
    {0xC0000006, "In Page Error"},
    {0xC0000017, "No Memory"},
    {0xC000001D, "Illegal Instruction"},
    {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"},
    {0xC000008E, "Divide by Zero"},
    {0xC000008F, "Float Inexact Result"},
    {0xC0000090, "Float Invalid Operation"},
    {0xC0000091, "Float Overflow"},
    {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},
    {0xC0000094, "Integer Divide by Zero"},
    {0xC0000095, "Integer Overflow"},
    {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
    {0xC000013A, "Ctrl+C Exit"},
};

// Addresses are 64 bits wide here; they keep at least the eight digits of the report's columns.
using Word = unsigned long long;

// Upper limit on the lines IntelStackWalk prints, so that a long chain on a damaged stack still
// ends.
constexpr size_t MaxChainFrames = 512;

// Section 1, offset 0x1234 becomes "0001:00001234". ReplaceWithMapSymbols looks for exactly four
// digits, a colon and eight digits, so a change of this format must be made there too.
std::string LogicalAddressText(uintptr_t address, std::string* module = nullptr) {
    const platform::LogicalAddress logical = platform::logical_address(address);
    if (module != nullptr)
        *module = CrashCatcher::GetFileNamePart(logical.module);
    return StrFormat("%04X:%08llX", logical.section, Word(logical.offset));
}

// The first four parameter words of a frame, where the debugging information places them in memory.
std::string ParamsLine(const platform::CallFrame& frame) {
    // Words without a parameter, or whose parameter has no address, are printed as zero, so the
    // line has four columns for each frame.
    Word words[4] = {};
    for (size_t i = 0; i < 4 && i < frame.parameters.size(); ++i) {
        const platform::FrameParameter& parameter = frame.parameters[i];
        // Only the parameter's own bytes: a narrower value leaves the rest of its word 0.
        const size_t size = parameter.type.pointer_depth > 0 || parameter.type.size == 0
                                ? sizeof words[i]
                                : std::min(parameter.type.size, sizeof words[i]);
        if (parameter.has_address)
            platform::read_memory(parameter.address, &words[i], size);
    }
    return StrFormat("Params: %08llX %08llX %08llX %08llX\r\n", words[0], words[1], words[2], words[3]);
}

// The crashed thread's frames from the symbol walker, which walks on a thread of its own.
std::vector<platform::CallFrame> WalkStack(const platform::CrashContext& context) {
    // The frames are fetched after write has run; its text goes to a stream nobody reads, since
    // the report formats the frames itself.
    tarvo::CallStack stack(context);
    std::ostringstream ignored;
    stack.write(ignored);
    return stack.frames();
}

} // namespace

const char* CrashCatcher::GetExceptionName(uint32_t code) {
    for (const ExceptionName& entry : ExceptionNames)
        if (entry.code == code)
            return entry.name;
    return nullptr;
}

std::string CrashCatcher::GetFileNamePart(const std::string& path) {
    const size_t last = path.find_last_of("\\/");
    return last == std::string::npos ? path : path.substr(last + 1);
}

// Builds the value digit by digit: "1A" gives 1, then 1 * 16 + 10 = 26. The length test subtracts
// instead of adding, so a large `from` or `count` cannot wrap round. `out` holds a partial value
// after a bad digit and is untouched when the text is too short, so use it only on true. More than
// eight digits would push the leading ones out of the 32 bits.
bool CrashCatcher::ParseHex(const std::string& text, size_t from, size_t count, uint32_t& out) {
    if (from > text.size() || text.size() - from < count)
        return false;
    out = 0;
    for (size_t i = from; i < from + count; ++i) {
        const char c = text[i];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else
            return false;
        out = out * 16 + digit;
    }
    return true;
}

std::string CrashCatcher::ImageHelpStackWalk(const std::vector<platform::CallFrame>& frames) {
    std::string out;
    for (const platform::CallFrame& frame : frames) {
        // A zero program counter or stack pointer ends the list. If that is the first frame the
        // result is empty, and BuildReport then falls back to IntelStackWalk.
        if (frame.pc == 0 || frame.sp == 0)
            break;
        if (!frame.function.empty()) {
            out += StrFormat("%08llX %08llX %s+%llX\r\n", Word(frame.sp), Word(frame.pc), frame.function.c_str(),
                             Word(frame.symbol_offset));
        } else {
            // Without a function name the frame gets its section:offset text, which the map file
            // step can still turn into a symbol.
            std::string module;
            const std::string logical = LogicalAddressText(frame.pc, &module);
            out +=
                StrFormat("%08llX %08llX %s %s\r\n", Word(frame.sp), Word(frame.pc), logical.c_str(), module.c_str());
        }
        out += ParamsLine(frame);
        out += "\r\n";
    }
    return out;
}

// Starts from the crash's rip and rbp and prints a line before following each link, so even an
// unreadable frame pointer yields the crash address itself.
std::string CrashCatcher::IntelStackWalk(const platform::CrashContext& context) {
    const platform::CrashRegisters registers = platform::crash_registers(context);
    std::string out;
    uintptr_t pc = registers.rip;
    uintptr_t frame = registers.rbp;
    for (size_t count = 0; count < MaxChainFrames; ++count) {
        std::string module;
        const std::string logical = LogicalAddressText(pc, &module);
        out += StrFormat("%08llX  %08llX  %s %s\r\n", Word(pc), Word(frame), logical.c_str(), module.c_str());
        // The frame holds the caller's frame, then the return address.
        uintptr_t link[2] = {};
        if (!platform::read_memory(frame, link, sizeof link))
            break;
        const uintptr_t next = link[0];
        pc = link[1];
        // The next frame must be aligned, lie strictly higher and be readable. The strict rise
        // keeps a corrupt chain from looping. When the test fails, the return address just taken
        // is not printed.
        if (next % sizeof(uintptr_t) != 0 || next <= frame || !platform::read_memory(next, link, sizeof link))
            break;
        frame = next;
    }
    return out;
}

std::string CrashCatcher::GetSysInfo() { return "Windows Ver: " + platform::system_version_text() + "\r\n"; }

// Composes the text from the context and the frames already walked, without writing or showing
// anything. The thread number is that of the thread calling this function.
std::string CrashCatcher::BuildReport(const platform::CrashContext& context,
                                      const std::vector<platform::CallFrame>& frames, std::string& title) {
    const uint32_t code = platform::crash_exception_code(context);
    const platform::CrashRegisters registers = platform::crash_registers(context);
    const uintptr_t address = registers.rip;
    const platform::LogicalAddress logical = platform::logical_address(address);
    const unsigned thread = platform::current_thread_id();

    std::string report;
    if (const char* name = GetExceptionName(code))
        report += StrFormat("Exception: %s (code 0x%x) at address %08llX in thread %X\r\n", name, code, Word(address),
                            thread);
    else
        report +=
            StrFormat("Unknown exception: (code 0x%x) at address %08llX in thread %X\r\n", code, Word(address), thread);
    report += "Module: " + GetFileNamePart(logical.module) + "\r\n";
    report += StrFormat("Logical Address: %04X:%08llX\r\n", logical.section, Word(logical.offset));
    report += "\r\n";
    std::string stack = ImageHelpStackWalk(frames);
    if (stack.empty())
        stack = IntelStackWalk(context);
    report += stack;
    report += "\r\n";
    // The labels are the 32-bit register names while the values are the 64-bit registers; %08llX
    // pads to eight digits and grows for larger values.
    report += StrFormat("EAX:%08llX EBX:%08llX ECX:%08llX EDX:%08llX ESI:%08llX EDI:%08llX\r\n", Word(registers.rax),
                        Word(registers.rbx), Word(registers.rcx), Word(registers.rdx), Word(registers.rsi),
                        Word(registers.rdi));
    report += StrFormat("EIP:%08llX ESP:%08llX  EBP:%08llX\r\n", Word(registers.rip), Word(registers.rsp),
                        Word(registers.rbp));
    report += StrFormat("CS:%04X SS:%04X DS:%04X ES:%04X FS:%04X GS:%04X\r\n", registers.cs, registers.ss, registers.ds,
                        registers.es, registers.fs, registers.gs);
    report += StrFormat("Flags:%08llX\r\n", Word(registers.flags));
    report += "\r\n";
    report += GetSysInfo();
    // The title is built apart from the report, so it keeps the raw address when map symbols later
    // replace those in the report.
    title = StrFormat("Exception at %04X:%08llX", logical.section, Word(logical.offset));
    return report;
}

void CrashCatcher::WriteToFile(const std::string& report) {
    // create_always replaces the report of an earlier crash. If the file can't be created the
    // report is dropped here, and HandleCrash still goes on to the dialog.
    const platform::FileHandle file =
        platform::create_file("crash.txt", platform::file_write, platform::Creation::create_always);
    if (file == platform::invalid_file_handle)
        return;
    std::string text;
    // Worst case: the report plus one line feed is size + 1 characters, each stored as at most two
    // bytes.
    text.reserve(report.size() * 2 + 2);
    for (const char c : report + "\n") {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    platform::write_file(file, text.data(), text.size());
    platform::close_file(file);
}

// The order matters. The clipboard copy is made before GetMapFileLines and so holds raw addresses,
// while the file and the dialog get the resolved text. The report is on disk before the demo is
// written, so trouble there does not lose it. Without an application object the report is still
// written and shown.
void CrashCatcher::HandleCrash(const platform::CrashContext& context) {
    std::string title;
    std::string report = BuildReport(context, WalkStack(context), title);
    KavoAppBase* app = gKavoApp;
    if (app != nullptr) {
        const std::string info = app->GetCrashInfo();
        if (!info.empty())
            report += "\r\n" + info;
        app->CopyToClipboard(report);
    }
    GetMapFileLines(report);
    WriteToFile(report);
    if (app != nullptr) {
        if (app->mRecordingDemo) {
            // The end command brings the demo up to the crash's update.
            app->WriteDemoCommand(false, 31);
            app->WriteDemoFile();
            sDemoFileName = app->mDemoFileName;
            sHasDemoFile = true;
        }
        // A file named by the application takes the place of the demo file set just above, as both
        // use the same static fields.
        const std::string uploadFile = app->GetCrashUploadFileName();
        if (!uploadFile.empty()) {
            sDemoFileName = uploadFile;
            sHasDemoFile = true;
        }
        // Both demo flags are off before the dialog opens; clearing mRecordingDemo earlier would
        // skip writing the demo.
        app->mRecordingDemo = false;
        app->mPlayingDemo = false;
    }
    ShowErrorDialog(title, report);
}

void CrashCatcher::UnhandledExceptionFilter(const platform::CrashContext& context) { HandleCrash(context); }

} // namespace Kavo
