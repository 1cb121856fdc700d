#pragma once
// The object streams' entries on the "tarvo.io" channels and on the default
// channels (empty name) go through stream_log, so that tests and fuzzers can
// install a sink of their own in place of the log. Info entries are the
// object writer's trace; they go to the streams' null channel, which reaches
// no file.
#include <string_view>

namespace tarvo::io {

enum class LogLevel {
    error,
    warning,
    info
};

inline constexpr std::string_view io_channel = "tarvo.io";
inline constexpr std::string_view default_channel = "";

void stream_log(std::string_view channel, LogLevel level, std::string_view text);
// An info entry of the object writer's trace.
void stream_trace(std::string_view text);
// Whether trace entries reach anything: only a sink installed in place of the
// log takes them (the log's own trace channel writes nowhere), so the writer
// formats no trace text per object unless this is true.
bool stream_trace_on();

using StreamLogSink = void (*)(std::string_view channel, LogLevel level, std::string_view text);
// Installs `sink` (null restores the log channels) and returns the one it replaces.
StreamLogSink set_stream_log_sink(StreamLogSink sink);

} // namespace tarvo::io
