#pragma once
// Debugger presence and the debug-output channel (the stand-in for the
// system's debug string output).
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// True when a tracer (a debugger) is attached to this process.
bool is_debugger_present();
// The tracer's process id in the text of /proc/<pid>/status; 0 for none.
int tracer_pid_from_status(std::string_view status_text);

// Sends Windows-1251 text to the debug output: to stderr while a debugger is
// attached (as UTF-8), and to the live DebugOutputCapture, if any.
void output_debug_string(std::string_view text);
void output_debug_string(std::wstring_view text);

// While alive, collects every debug-output text (UTF-8) from any thread.
// Captures nest: the newest one collects.
class DebugOutputCapture {
public:
    DebugOutputCapture();
    ~DebugOutputCapture();
    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

    std::vector<std::string> texts() const;

private:
    friend void capture_debug_output(const std::string& utf8);
    std::vector<std::string> texts_;
    DebugOutputCapture* previous_ = nullptr;
};

} // namespace platform
