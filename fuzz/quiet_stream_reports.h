#pragma once
// Keeps the stream log and the throw reports of a fuzz run out of its output:
// call at the start of each input (only the first call does anything).
#include <string_view>

#include "tarvo/io/stream_log.h"
#include "tarvo/report_throw.h"

inline void quiet_stream_reports() {
    static const bool quiet = [] {
        tarvo::io::set_stream_log_sink([](std::string_view, tarvo::io::LogLevel, std::string_view) {});
        tarvo::set_throw_report_sink([](std::string_view, std::string_view) {});
        return true;
    }();
    (void)quiet;
}
