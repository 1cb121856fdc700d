#pragma once
// Modal boxes that show failures: the error report with the last lines of the
// log, and the assertion dialog. Headless, the platform message box records
// and logs them and answers from its script.
#include "tarvo/source_location.h"

#include <exception>

namespace tarvo {

// Button sets and answers: bit 1 Cancel or Abort, bit 2 Retry, bit 4 Ignore; the answer 0 is any other button (OK).
constexpr int report_cancel = 1;
constexpr int report_retry = 2;
constexpr int report_ignore = 4;

// Shows `error_text` (may be null), the recent log lines and `extra_text` (may be null).
// The button set 3 shows Retry and Cancel, 7 Abort, Retry (the default) and Ignore, any other OK.
// `owner` is the window that owns the box; here boxes have no owner and it is ignored.
int report_error(const char* error_text, const char* caption, int buttons, const void* owner = nullptr,
                 const char* extra_text = nullptr);
// report_error with the exception's message, captioned with its type name.
int report_exception(const std::exception& e, int buttons = 0, const void* owner = nullptr,
                     const char* extra_text = nullptr);

// Answers of the assertion dialog.
constexpr int assertion_debug = 0;
constexpr int assertion_continue = 1;
constexpr int assertion_abort = 2;

// The assertion dialog for a failure at `site`: Abort, Retry (debug) or Ignore (continue).
int show_assertion_message(const SourceLocation& site, const char* message);

} // namespace tarvo
