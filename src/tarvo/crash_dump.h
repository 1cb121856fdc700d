#pragma once
// What the process leaves behind when it crashes: the failing thread's call
// stack in the log, and a dump file beside the program named after it with
// ".dmp" (the format is described at platform::crash_dump_text).
#include "platform/crash_handler.h"

namespace tarvo {

// The crash filter: writes the crash dump; the signal's default action follows.
void crash_dump_filter(const platform::CrashContext& context);
// Installs crash_dump_filter; only the first call of the process does anything.
void install_crash_dump_filter();
// Names the dump file after the program and writes it; true when a dump was written.
bool write_crash_dump(const platform::CrashContext& context);
// Writes the call stack into the log, then the dump into `file_name`; true when the dump was written.
bool write_minidump(const char* file_name, const platform::CrashContext& context);
// "<program name>.dmp", or "minidump.dmp" when the program's path is unknown.
std::string crash_dump_file_name();

} // namespace tarvo
