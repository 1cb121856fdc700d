#include "tarvo/io/stream_log.h"

#include <cstdio>

namespace tarvo::io {
namespace {

void write_to_stderr(std::string_view channel, LogLevel level, std::string_view text) {
    std::fprintf(stderr, "[%.*s] %s%.*s\n", int(channel.size()), channel.data(),
                 level == LogLevel::error ? "error: " : "warning: ", int(text.size()), text.data());
}

StreamLogSink log_sink = &write_to_stderr;

} // namespace

void stream_log(std::string_view channel, LogLevel level, std::string_view text) { log_sink(channel, level, text); }

StreamLogSink set_stream_log_sink(StreamLogSink sink) {
    StreamLogSink previous = log_sink;
    log_sink = sink ? sink : &write_to_stderr;
    return previous;
}

} // namespace tarvo::io
