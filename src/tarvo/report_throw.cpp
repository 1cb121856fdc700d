#include "tarvo/report_throw.h"

#include <atomic>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tarvo/exception.h"
#include "tarvo/log_channels.h"

namespace tarvo {
namespace {

// One error entry on the "exception" channel, flushed.
void write_to_log(std::string_view, std::string_view body) { exception_channel.entry() << body << std::flush; }

std::atomic<ThrowReportSink> report_sink{&write_to_log};

template <class E>
[[noreturn]] void report_and_throw(const SourceLocation& location, const char* message) {
    const std::string text = message ? message : "";
    report_throw(location, E(text));
    throw E(text);
}

} // namespace

ThrowReportSink set_throw_report_sink(ThrowReportSink sink) {
    return report_sink.exchange(sink ? sink : &write_to_log);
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
