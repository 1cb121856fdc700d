// The core library's objects that exist before main, in the order they are
// built (one translation unit, so the order is that of the definitions below);
// they are torn down in the reverse order at exit. Everything the log needs
// besides these (its lock, stream, rules records and file names) is made at
// first use, so entries can be made from the very first static initialiser on.
#include "tarvo/crash_dump.h"
#include "tarvo/log_channels.h"

namespace tarvo {

namespace {
// First, so that the crash-dump filter replaces any handler installed before it.
[[maybe_unused]] const bool crash_dump_filter_installed = (install_crash_dump_filter(), true);
} // namespace

// Constant-initialised: usable before any initialiser of the program has run.
constinit Logger default_error_channel(Logger::error_flag);
constinit Logger default_warning_channel(Logger::warning_flag);
constinit Logger default_info_channel(Logger::info_flag);

Logger exception_channel("exception", Logger::error_flag);

Logger io_info_channel("tarvo.io", Logger::info_flag);
Logger io_warning_channel("tarvo.io", Logger::warning_flag);
Logger io_error_channel("tarvo.io", Logger::error_flag);

namespace {
LogFileBuf null_buffer;
LogStream null_stream(null_buffer);
} // namespace
Logger null_channel(null_stream, Logger::info_flag);

namespace {
LogFileBuf stream_null_buffer;
LogStream stream_null_stream(stream_null_buffer);
} // namespace
Logger stream_null_channel(stream_null_stream, Logger::info_flag);

Logger assertion_error_channel("assertion", Logger::error_flag);
Logger assertion_info_channel("assertion", Logger::info_flag);

Logger screen_channel("ScreenSystem", Logger::info_flag);

} // namespace tarvo
