/*
 * Turns the call stack of a crash into text. CallStack::write starts a walker thread that collects
 * the frames and prints each through call_frame_text, which builds a TypeAndValue per parameter to
 * read and format its value. The writing thread waits for a limited time; a mutex and two flags in
 * a shared Walk settle which of the two may still use the stream. Parameter memory is read through
 * platform::read_memory, and a failed read usually becomes a marker such as "<bad ptr>" in the
 * text.
 */
#include "tarvo/call_stack.h"

#include "platform/code_page.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>

namespace tarvo {

namespace {

using platform::ParameterType;

const char* basic_type_name(int code) {
    switch (code) {
    case 0: return "no_type";
    case 1: return "void";
    case 2: return "char";
    case 3: return "WCHAR";
    case 6: return "int";
    case 7: return "UINT";
    case 8: return "float";
    case 9: return "BCD";
    case 10: return "bool";
    case 13: return "long";
    case 14: return "ULONG";
    case 25: return "currency";
    case 26: return "date";
    case 27: return "variant";
    case 28: return "complex";
    case 29: return "bit";
    case 30: return "BSTR";
    case 31: return "HRESULT";
    default: return "unknown_type";
    }
}

// The standard library's string as our compiler names it.
constexpr const char* string_type_name =
    "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >";

bool read_word(uintptr_t address, uintptr_t& value) { return platform::read_memory(address, &value, sizeof value); }

// A zero-terminated string of `unit`-byte characters; false when unreadable.
bool read_string(uintptr_t address, size_t unit, std::string& out) {
    // Bounds the read when no terminator turns up; a longer string is cut at 1024 characters and
    // still counts as readable.
    constexpr size_t max_units = 1024;
    if (unit == 1) {
        // Going one character at a time, the loop asks for nothing past the terminator, so a
        // string that ends just before unreadable memory still succeeds.
        for (size_t i = 0; i < max_units; ++i) {
            char c;
            if (!platform::read_memory(address + i, &c, 1))
                return false;
            if (c == 0)
                return true;
            out += c;
        }
        return true;
    }
    std::wstring wide;
    for (size_t i = 0; i < max_units; ++i) {
        // Cleared each time because a 2-byte unit fills only part of it; on a little-endian
        // machine that part is the low half, so the value comes out right.
        uint32_t code = 0;
        if (!platform::read_memory(address + i * unit, &code, unit))
            return false;
        if (code == 0)
            break;
        wide += wchar_t(code);
    }
    out += platform::cp1251::to_narrow(wide);
    return true;
}

template <class T>
std::string number_at(uintptr_t address) {
    // Starts at zero so that a failed read still gives a defined number; add_basic_value probes
    // the address before it calls this.
    T value{};
    platform::read_memory(address, &value, sizeof value);
    return std::to_string(value);
}

} // namespace

TypeAndValue::TypeAndValue(const platform::FrameParameter& parameter,
                           const std::map<std::string, std::string>& type_names)
    : type_(parameter.type) {
    // A parameter without a type keeps empty text and no values.
    if (type_.tag == ParameterType::none)
        return;
    // The long name is kept beside the shortened text because add_values recognises strings and
    // vectors by it.
    full_name_ = type_.tag == ParameterType::basic ? basic_type_name(type_.basic_type) : type_.full_name;
    const auto shorter = type_names.find(full_name_);
    type_text_ = shorter == type_names.end() ? full_name_ : shorter->second;
    // One star per pointer level: a float with depth 2 named p gives "float** p".
    type_text_ += std::string(size_t(type_.pointer_depth), '*') + " " + parameter.name;
    if (parameter.has_address)
        add_values(type_.pointer_depth, parameter.address);
}

// Follows a parameter one pointer level per call and appends what it finds, outermost first. An
// int* to 7 adds the pointer's address and then "7"; a char** adds one address and then the quoted
// text, since the last level of a character pointer is read as a string.
void TypeAndValue::add_values(int depth, uintptr_t address) {
    // Zero covers both a type that is not basic and the basic code for "no_type"; the latter
    // matches none of the names below and gets no value at depth 0.
    const int base = type_.tag == ParameterType::basic ? type_.basic_type : 0;
    if (depth == 1 && (base == 2 || base == 3)) {
        uintptr_t pointer = 0;
        if (!read_word(address, pointer)) {
            values_.push_back("<bad ptr>");
            return;
        }
        std::string text;
        if (!read_string(pointer, base == 2 ? 1 : type_.size, text)) {
            // Separates a null pointer from one that points somewhere but has no readable string
            // there.
            values_.push_back(pointer ? "<bad string>" : "<bad ptr>");
            return;
        }
        values_.push_back("\"" + text + "\"");
        return;
    }
    if (depth == 0 && base != 0) {
        add_basic_value(address);
        return;
    }
    if (depth == 0) {
        // A libstdc++ string of this type begins with the pointer to its characters, and a short
        // string points into its own object, so reading the first word serves both cases.
        if (full_name_ == string_type_name) {
            uintptr_t pointer = 0;
            std::string text;
            if (read_word(address, pointer) && read_string(pointer, 1, text))
                values_.push_back("\"" + text + "\"");
            else
                values_.push_back("<bad string>");
            return;
        }
        const bool is_float = full_name_ == "tarvo::math::Vector3<float>" || full_name_ == "tarvo::math::Point3<float>";
        const bool is_int = full_name_ == "tarvo::math::Vector3<int>" || full_name_ == "tarvo::math::Point3<int>";
        if (!is_float && !is_int)
            return;
        // Three 4-byte components, printed for example as "{1, 2.5, 0}".
        unsigned char bytes[12];
        if (!platform::read_memory(address, bytes, sizeof bytes)) {
            values_.push_back("<bad ptr>");
            return;
        }
        std::ostringstream text;
        text << "{";
        for (int i = 0; i < 3; ++i) {
            if (i)
                text << ", ";
            if (is_float) {
                float v;
                std::memcpy(&v, bytes + 4 * i, 4);
                text << v;
            } else {
                int32_t v;
                std::memcpy(&v, bytes + 4 * i, 4);
                text << v;
            }
        }
        text << "}";
        values_.push_back(text.str());
        return;
    }
    uintptr_t pointer = 0;
    if (!read_word(address, pointer)) {
        values_.push_back("<bad ptr>");
        return;
    }
    // No early return for null: the call below goes on with address 0, so an int* shows
    // "0x00000000" followed by "<bad ptr>" when that address cannot be read.
    if (pointer == 0) {
        values_.push_back("0x00000000");
    } else {
        std::ostringstream text;
        text << reinterpret_cast<const void*>(pointer);
        values_.push_back(text.str());
    }
    add_values(depth - 1, pointer);
}

void TypeAndValue::add_basic_value(uintptr_t address) {
    // A type without a recorded size is treated as four bytes wide.
    const size_t size = type_.size ? type_.size : 4;
    unsigned char probe[8];
    if (!platform::read_memory(address, probe, std::min(size, sizeof probe))) {
        values_.push_back("<bad ptr>");
        return;
    }
    std::string text;
    switch (type_.basic_type) {
    case 2: text = std::string("'") + char(probe[0]) + "'"; break;
    // A wide character is shown as its number, so 'A' appears as 65.
    case 3: text = size == 2 ? number_at<uint16_t>(address) : number_at<uint32_t>(address); break;
    case 6:
    case 13:
    case 31:
        text = size == 8   ? number_at<int64_t>(address)
               : size == 2 ? number_at<int16_t>(address)
                           : number_at<int32_t>(address);
        break;
    case 7:
    case 14:
        text = size == 8   ? number_at<uint64_t>(address)
               : size == 2 ? number_at<uint16_t>(address)
                           : number_at<uint32_t>(address);
        break;
    case 8: {
        std::ostringstream out;
        if (size == 8) {
            double v;
            std::memcpy(&v, probe, 8);
            out << v;
        } else {
            float v;
            std::memcpy(&v, probe, 4);
            out << v;
        }
        text = out.str();
        break;
    }
    case 10: text = probe[0] ? "true" : "false"; break;
    // Types without a case, such as BSTR, leave the text empty, and no value is added for them.
    default: break;
    }
    if (!text.empty())
        values_.push_back(text);
}

// Gives one line per frame, such as: load(int count = 3, char* name = "a"); at main.cpp:12. The
// file part is left out when the frame has no file name.
std::string call_frame_text(const platform::CallFrame& frame, const std::map<std::string, std::string>& type_names) {
    std::string line;
    if (frame.function.empty()) {
        char address[32];
        // A frame without a function name is shown by its code address, padded to at least eight
        // hex digits.
        std::snprintf(address, sizeof address, "0x%08lX", static_cast<unsigned long>(frame.pc));
        line = address;
    } else {
        line = frame.function;
    }
    line += "(";
    for (size_t i = 0; i < frame.parameters.size(); ++i) {
        if (i)
            line += ", ";
        const TypeAndValue parameter(frame.parameters[i], type_names);
        line += parameter.type_text();
        const auto& values = parameter.values();
        if (!values.empty())
            line += " = " + values[0];
        // Only two values are printed, so an int** shows its two addresses but not the number at
        // the end.
        if (values.size() > 1)
            line += "(" + values[1] + ")";
    }
    line += ");";
    if (!frame.file.empty())
        line += " at " + frame.file + ":" + std::to_string(frame.line);
    return line;
}

// The keys must be spelled exactly like the full type names, since TypeAndValue looks them up by
// equality; other types print under their full name.
CallStack::CallStack(const platform::CrashContext& context)
    : context_(context),
      type_names_{{string_type_name, "string"},
                  {"tarvo::math::Vector3<float>", "Vector3F"},
                  {"tarvo::math::Vector3<int>", "Vector3I"},
                  {"tarvo::math::Point3<float>", "Point3F"},
                  {"tarvo::math::Point3<int>", "Point3I"}} {}

namespace {

// Shared by the waiting thread and the walker, which may outlive the wait.
struct Walk {
    // Guards both flags, the frames and the use of the output stream. The walker sets done and the
    // waiting thread sets abandoned, each under this lock, so at most one of them becomes true.
    std::mutex mutex;
    std::condition_variable done_signal;
    bool done = false;
    bool abandoned = false;
    std::vector<platform::CallFrame> frames;
};

} // namespace

void CallStack::write(std::ostream& out) {
    auto walk = std::make_shared<Walk>();
    // The Walk is captured by shared_ptr and the context and names by copy, because the thread may
    // go on after write returns. The stream is captured by reference, so it may be touched only
    // under the lock with abandoned still false.
    std::thread walker([walk, &out, context = context_, names = type_names_] {
        {
            std::lock_guard lock(walk->mutex);
            if (walk->abandoned)
                return;
            out << '\n' << std::flush << "CallStack:" << '\n' << std::flush << '\n' << std::flush;
        }
        // Runs without the lock; holding it here would keep the waiting thread from waking at the
        // timeout to report it.
        std::vector<platform::CallFrame> frames = platform::walk_call_stack(context, max_frames);
        // Held until all frames are printed, so the timeout message cannot land among them. A walk
        // that finishes in time may therefore print past the limit and still count as done.
        std::lock_guard lock(walk->mutex);
        if (walk->abandoned)
            return;
        for (const auto& frame : frames) {
            // Frames with a zero address are left out of the text but stay in the stored frames.
            if (frame.pc == 0)
                continue;
            out << call_frame_text(frame, names) << '\n' << std::flush;
        }
        out << '\n' << std::flush;
        walk->frames = std::move(frames);
        walk->done = true;
        walk->done_signal.notify_all();
    });
    std::unique_lock lock(walk->mutex);
    // The predicate covers a walker that finished before the wait began, as well as spurious
    // wakeups.
    if (walk->done_signal.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return walk->done; })) {
        frames_ = std::move(walk->frames);
        lock.unlock();
        walker.join();
        return;
    }
    // Set before the lock is released, so the walker sees it at its next check. On this path
    // frames_ keeps what it held before.
    walk->abandoned = true;
    out << '\n' << std::flush << "CallStack - log timeout error ( " << timeout_ms << " ms )" << '\n' << std::flush;
    lock.unlock();
    // The walker cannot be stopped; it finds the walk abandoned and writes nothing more.
    walker.detach();
}

std::ostream& operator<<(std::ostream& out, CallStack& stack) {
    stack.write(out);
    return out;
}

} // namespace tarvo
