/*
 * Passes stream entries through one function pointer, log_sink, which starts at write_to_channels
 * and can be swapped at run time.
 */
#include "tarvo/io/stream_log.h"

#include "tarvo/log_channels.h"

namespace tarvo::io {
namespace {

void write_to_channels(std::string_view channel, LogLevel level, std::string_view text) {
    // Info goes to the null channel whatever channel name was given.
    if (level == LogLevel::info) {
        stream_null_channel.entry() << text << std::endl;
        return;
    }
    const bool io = channel == io_channel;
    const Logger& logger = level == LogLevel::error ? (io ? io_error_channel : default_error_channel)
                                                    : (io ? io_warning_channel : default_warning_channel);
    logger.entry() << text << std::endl;
}

StreamLogSink log_sink = &write_to_channels;

} // namespace

void stream_log(std::string_view channel, LogLevel level, std::string_view text) { log_sink(channel, level, text); }

void stream_trace(std::string_view text) { log_sink(default_channel, LogLevel::info, text); }

// Compares with the default sink, so putting that one back turns tracing off again.
bool stream_trace_on() { return log_sink != &write_to_channels; }

StreamLogSink set_stream_log_sink(StreamLogSink sink) {
    StreamLogSink previous = log_sink;
    log_sink = sink ? sink : &write_to_channels;
    return previous;
}

} // namespace tarvo::io
