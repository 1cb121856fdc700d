/*
 * Converts debug texts to UTF-8 and hands them to the newest live capture and, when a tracer is
 * attached, to stderr. Captures form a stack linked through previous_, and one mutex guards both
 * its head and the collected texts. The tracer is looked up anew for each text, so attaching a
 * debugger midway takes effect.
 */
#include "platform/debug_output.h"

#include "platform/code_page.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>

namespace platform {

// Hands a text to the live capture; a friend of DebugOutputCapture.
void capture_debug_output(const std::string& utf8);

namespace {

std::mutex capture_mutex;
DebugOutputCapture* capture = nullptr;

void emit(const std::string& utf8) {
    capture_debug_output(utf8);
    if (is_debugger_present()) {
        std::fwrite(utf8.data(), 1, utf8.size(), stderr);
        std::fflush(stderr);
    }
}

} // namespace

// Stays outside the unnamed namespace because the friend declaration in DebugOutputCapture names
// the function of namespace platform; one inside could not reach texts_.
void capture_debug_output(const std::string& utf8) {
    std::lock_guard<std::mutex> lock(capture_mutex);
    if (capture)
        capture->texts_.push_back(utf8);
}

int tracer_pid_from_status(std::string_view status) {
    constexpr std::string_view key = "TracerPid:";
    size_t pos = 0;
    while (pos < status.size()) {
        size_t end = status.find('\n', pos);
        if (end == std::string_view::npos)
            end = status.size();
        std::string_view line = status.substr(pos, end - pos);
        if (line.starts_with(key)) {
            line.remove_prefix(key.size());
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
                line.remove_prefix(1);
            int pid = 0;
            // Without digits pid stays 0, which reads as no tracer; "TracerPid:" followed by a tab
            // and 1234 gives 1234.
            std::from_chars(line.data(), line.data() + line.size(), pid);
            return pid;
        }
        pos = end + 1;
    }
    return 0;
}

bool is_debugger_present() {
    // If the file cannot be opened the text is empty and the answer is false.
    std::ifstream in("/proc/self/status");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return tracer_pid_from_status(text) != 0;
}

void output_debug_string(std::string_view text) { emit(cp1251::to_utf8(text)); }

void output_debug_string(std::wstring_view text) { emit(cp1251::wide_to_utf8(text)); }

DebugOutputCapture::DebugOutputCapture() {
    std::lock_guard<std::mutex> lock(capture_mutex);
    previous_ = capture;
    capture = this;
}

DebugOutputCapture::~DebugOutputCapture() {
    std::lock_guard<std::mutex> lock(capture_mutex);
    // Relies on captures ending in reverse order of their creation, as nested scopes do.
    capture = previous_;
}

std::vector<std::string> DebugOutputCapture::texts() const {
    std::lock_guard<std::mutex> lock(capture_mutex);
    return texts_;
}

} // namespace platform
