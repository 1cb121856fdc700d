#pragma once
// The call stack of a crashed thread as the crash dump writes it into the log:
// "CallStack:", then one line per frame, "function(type name = value, ...);",
// with the source line after it where the debugging information has one.
#include "platform/call_stack.h"

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tarvo {

// One parameter of one frame: its type text ("string* name") and its value texts, outermost first.
class TypeAndValue {
public:
    TypeAndValue(const platform::FrameParameter& parameter, const std::map<std::string, std::string>& type_names);

    const std::string& type_text() const { return type_text_; }
    const std::vector<std::string>& values() const { return values_; }

private:
    void add_values(int depth, uintptr_t address);
    void add_basic_value(uintptr_t address);

    platform::ParameterType type_;
    std::string full_name_;
    std::string type_text_;
    std::vector<std::string> values_;
};

class CallStack {
public:
    // The walk's time limit; a walk that takes longer is cut off with the time-out line.
    static constexpr int timeout_ms = 5000;
    static constexpr size_t max_frames = 512;

    explicit CallStack(const platform::CrashContext& context);

    const platform::CrashContext& context() const { return context_; }
    const std::map<std::string, std::string>& type_names() const { return type_names_; }
    // The frames of the last walk written out (empty before, or when it timed out).
    const std::vector<platform::CallFrame>& frames() const { return frames_; }

    // Walks the stack on a thread of its own while the caller waits at most
    // timeout_ms, writing each frame line as it is found.
    void write(std::ostream& out);

private:
    const platform::CrashContext& context_;
    std::map<std::string, std::string> type_names_;
    std::vector<platform::CallFrame> frames_;
};

std::ostream& operator<<(std::ostream& out, CallStack& stack);

// One frame line without its line feed.
std::string call_frame_text(const platform::CallFrame& frame, const std::map<std::string, std::string>& type_names);

} // namespace tarvo
