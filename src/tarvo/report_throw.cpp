#include "tarvo/report_throw.h"

#include <atomic>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tarvo/exception.h"

namespace tarvo {
namespace {

// Stand-in for the "exception" log channel, to be replaced by the logging
// subsystem: one entry per report on stderr.
void write_to_stderr(std::string_view channel, std::string_view body) {
    std::fprintf(stderr, "[%.*s] error: %.*s", int(channel.size()), channel.data(), int(body.size()), body.data());
    std::fflush(stderr);
}

std::atomic<ThrowReportSink> report_sink{&write_to_stderr};

template <class E>
[[noreturn]] void report_and_throw(const SourceLocation& location, const char* message) {
    const std::string text = message ? message : "";
    report_throw(location, E(text));
    throw E(text);
}

} // namespace

ThrowReportSink set_throw_report_sink(ThrowReportSink sink) {
    return report_sink.exchange(sink ? sink : &write_to_stderr);
}

bool report_throw(const SourceLocation& location, const std::exception& e) {
    std::ostringstream body;
    body << exception_type_name(e) << "\n    " << location << "\n    " << e.what() << '\n';
    report_sink.load()("exception", body.str());
    return false;
}

void throw_logic_error(const SourceLocation& location, const char* message) {
    report_and_throw<std::logic_error>(location, message);
}

void throw_domain_error(const SourceLocation& location, const char* message) {
    report_and_throw<std::domain_error>(location, message);
}

void throw_runtime_error(const SourceLocation& location, const char* message) {
    report_and_throw<std::runtime_error>(location, message);
}

} // namespace tarvo
