#pragma once
// STAND-IN until the logging channels exist: the object streams' entries on the
// "tarvo.io" channels and on the default error channel (empty name) go through
// stream_log, which writes "[channel] error: text" or "[channel] warning: text"
// to stderr. Tests and fuzzers install their own sink.
#include <string_view>

namespace tarvo::io {

enum class LogLevel { error, warning };

inline constexpr std::string_view io_channel = "tarvo.io";
inline constexpr std::string_view default_channel = "";

void stream_log(std::string_view channel, LogLevel level, std::string_view text);

using StreamLogSink = void (*)(std::string_view channel, LogLevel level, std::string_view text);
// Installs `sink` (null restores the stderr writer) and returns the one it replaces.
StreamLogSink set_stream_log_sink(StreamLogSink sink);

} // namespace tarvo::io
