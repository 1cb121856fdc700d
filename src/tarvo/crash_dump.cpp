#include "tarvo/crash_dump.h"

#include "tarvo/call_stack.h"
#include "tarvo/logger.h"
#include "tarvo/open_file_with_fallback.h"
#include "tarvo/paths.h"

#include <atomic>

namespace tarvo {

namespace {
std::atomic<int> filter_installations{0};
} // namespace

void crash_dump_filter(const platform::CrashContext& context) { write_crash_dump(context); }

void install_crash_dump_filter() {
    if (filter_installations++ == 0)
        platform::install_crash_handler(crash_dump_filter);
}

std::string crash_dump_file_name() {
    PathBuffer path;
    if (module_file_path(path) == 0)
        return "minidump.dmp";
    CharRange directory, name, extension;
    split_path(CharRange(path.terminate(), path.length()), directory, name, extension);
    return std::string(name.first(), name.end()) + ".dmp";
}

bool write_crash_dump(const platform::CrashContext& context) {
    return write_minidump(crash_dump_file_name().c_str(), context);
}

bool write_minidump(const char* file_name, const platform::CrashContext& context) {
    CallStack stack(context);
    // Straight into the log stream, not through a channel: it continues the line
    // state of the last entry, and takes no lock that the crashed thread may hold.
    if (LogStream* log = global_log_stream())
        *log << stack;
    File file;
    if (!open_file_with_fallback(file, file_name, open_mode::out))
        return false;
    const std::string text = platform::crash_dump_text(context, stack.frames());
    return file.write(text.data(), int(text.size())) == int(text.size());
}

} // namespace tarvo
