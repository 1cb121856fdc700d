#pragma once
// Every reported throw passes report_throw just before it happens, which
// writes the exception's type, the throw site and the message as one error
// entry on the "exception" channel.
#include <exception>
#include <string_view>

#include "tarvo/source_location.h"

namespace tarvo {

// Reports `e`, about to be thrown at `location`. While the dialog switch is on,
// the assertion dialog asks first: debug breaks into an attached debugger and
// makes the result true, abort ends the process; otherwise the result is false.
bool report_throw(const SourceLocation& location, const std::exception& e);

// The process-wide dialog switch, off at start; nothing in the game turns it on.
// Read on the throwing thread without a lock: set it before the throws it is for.
void set_show_dialog_on_throw(bool on);
bool show_dialog_on_throw();

// The standard exception of each name with `message`, reported, then thrown.
[[noreturn]] void throw_logic_error(const SourceLocation& location, const char* message);
[[noreturn]] void throw_domain_error(const SourceLocation& location, const char* message);
[[noreturn]] void throw_runtime_error(const SourceLocation& location, const char* message);

// Where throw reports go: each report arrives as its channel name
// ("exception") and the entry's body, lines ending in '\n'. The default writes
// it as one entry on the "exception" log channel; tests put their own in.
using ThrowReportSink = void (*)(std::string_view channel, std::string_view body);
// Installs `sink` (null restores the default) and returns the one it replaces.
ThrowReportSink set_throw_report_sink(ThrowReportSink sink);

} // namespace tarvo
