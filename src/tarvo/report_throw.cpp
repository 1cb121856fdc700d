/*
 * Turns a throw into a report followed by the throw itself. The three throw functions share one
 * template, which builds the exception for the report and a second one from the same text to
 * throw. Reporting reads two process-wide atomics, the sink and the dialog switch, so other
 * threads may throw while either is replaced.
 */
#include "tarvo/report_throw.h"

#include <atomic>
#include <csignal>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/debug_output.h"
#include "tarvo/error_report.h"
#include "tarvo/exception.h"
#include "tarvo/log_channels.h"

namespace tarvo {
namespace {

// One error entry on the "exception" channel, flushed.
void write_to_log(std::string_view, std::string_view body) { exception_channel.entry() << body << std::flush; }

std::atomic<ThrowReportSink> report_sink{&write_to_log};
std::atomic<bool> dialog_on_throw{false};

// The debugger stops here as it would at a breakpoint; without one the trap is ignored.
void break_into_debugger() {
    // SIGTRAP ends the process by default, so it is raised only with a debugger attached.
    if (platform::is_debugger_present())
        std::raise(SIGTRAP);
}

template <class E>
[[noreturn]] void report_and_throw(const SourceLocation& location, const char* message) {
    // Building a std::string from a null pointer is undefined, so null becomes an empty text.
    const std::string text = message ? message : "";
    report_throw(location, E(text));
    throw E(text);
}

} // namespace

ThrowReportSink set_throw_report_sink(ThrowReportSink sink) {
    // Null is never stored, so report_throw calls the sink without checking it.
    return report_sink.exchange(sink ? sink : &write_to_log);
}

void set_show_dialog_on_throw(bool on) { dialog_on_throw.store(on, std::memory_order_relaxed); }

bool show_dialog_on_throw() { return dialog_on_throw.load(std::memory_order_relaxed); }

bool report_throw(const SourceLocation& location, const std::exception& e) {
    const int answer = show_dialog_on_throw() ? show_assertion_message(location, e.what()) : assertion_continue;
    std::ostringstream body;
    body << exception_type_name(e) << "\n    " << location << "\n    " << e.what() << '\n';
    report_sink.load()("exception", body.str());
    // Acted on only after the sink has run, so the report is delivered even when the answer ends
    // the process.
    if (answer == assertion_abort)
        std::raise(SIGABRT);
    if (answer != assertion_debug)
        return false;
    // Every throw site breaks here, just before its throw.
    break_into_debugger();
    return true;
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
