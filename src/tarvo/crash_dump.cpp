#include "tarvo/crash_dump.h"

#include "tarvo/call_stack.h"
#include "tarvo/logger.h"

#include <atomic>
#include <filesystem>
#include <fstream>

namespace tarvo {

namespace {
std::atomic<int> filter_installations{0};
} // namespace

void crash_dump_filter(const platform::CrashContext& context) { write_crash_dump(context); }

void install_crash_dump_filter() {
    if (filter_installations++ == 0) platform::install_crash_handler(crash_dump_filter);
}

std::string crash_dump_file_name() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::string("minidump") : path.stem().string()) + ".dmp";
}

bool write_crash_dump(const platform::CrashContext& context) {
    return write_minidump(crash_dump_file_name().c_str(), context);
}

bool write_minidump(const char* file_name, const platform::CrashContext& context) {
    CallStack stack(context);
    // Straight into the log stream, not through a channel: it continues the line
    // state of the last entry, and takes no lock that the crashed thread may hold.
    if (LogStream* log = global_log_stream()) *log << stack;
    std::error_code error;
    const auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    std::ofstream file(folder / file_name, std::ios::out | std::ios::binary);
    if (!file) return false;
    file << platform::crash_dump_text(context, stack.frames());
    file.flush();
    return bool(file);
}

} // namespace tarvo
