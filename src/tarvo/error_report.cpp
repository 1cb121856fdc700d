/*
 * Shows errors and failed assertions in a modal box, together with the last lines of the log. An
 * assertion goes through report_error like any other error, and its answer is then translated into
 * an assertion result. A lock and a nesting counter keep a failure raised while the dialog is
 * being handled from opening a second one.
 */
#include "tarvo/error_report.h"

#include "platform/message_box.h"
#include "tarvo/exception.h"
#include "tarvo/io/file_buf.h"
#include "tarvo/log_channels.h"

#include <istream>
#include <mutex>
#include <sstream>
#include <string>

namespace tarvo {

namespace {

constexpr int ring_slots = 10;
constexpr int slot_size = 260;

// "Recent log entries (...)" and the last lines of the log file, oldest first.
void write_log_block(std::ostream& out) {
    LogStream* stream = default_info_channel.stream();
    // Without a log file the whole block is left out, heading included.
    if (!stream || stream->buffer().file_name().empty())
        return;
    const std::string name = stream->buffer().file_name();
    const std::string path = stream->buffer().path();
    out << "Recent log entries (\"" << name << "\"):\n";
    // Zero-filled, so slots that never receive a line are empty and get skipped below.
    char ring[ring_slots][slot_size] = {};
    // Reading the log must not write to it: an entry about opening the file
    // would show in the next report.
    const LogSilence silence;
    io::FileBuf buffer;
    if (buffer.open(path.c_str(), open_mode::in)) {
        std::istream in(&buffer);
        int slot = 0;
        // A line too long for a slot stops the reading with its beginning kept.
        while (in.getline(ring[slot], slot_size - 1))
            slot = (slot + 1) % ring_slots;
        // Starts one past the final slot, the oldest line, and ends on the final slot itself. With
        // 12 lines read, slot is 2 and the output runs from the 4th line to the 12th.
        for (int i = 1; i <= ring_slots; ++i) {
            const char* line = ring[(slot + i) % ring_slots];
            if (*line)
                out << line << '\n';
        }
    }
    out << '\n';
}

// Only the exact sets 3 and 7 have a box of their own; Retry alone, for example, gets an OK box.
unsigned box_type(int buttons) {
    const unsigned style = platform::MB_ICONERROR | platform::MB_SETFOREGROUND | platform::MB_TOPMOST;
    if (buttons == (report_cancel | report_retry))
        return style | platform::MB_RETRYCANCEL;
    if (buttons == (report_cancel | report_retry | report_ignore))
        return style | platform::MB_ABORTRETRYIGNORE | platform::MB_DEFBUTTON2;
    return style | platform::MB_OK;
}

int answer_of(int id) {
    switch (id) {
    case platform::IDCANCEL:
    case platform::IDABORT: return report_cancel;
    case platform::IDRETRY:
    case platform::IDTRYAGAIN: return report_retry;
    case platform::IDIGNORE:
    case platform::IDCONTINUE: return report_ignore;
    default: return 0;
    }
}

// Recursive, so an assertion failing on the thread that already shows the dialog gets in and is
// recognised as nested, while other threads wait their turn.
std::recursive_mutex& assertion_lock() {
    static std::recursive_mutex lock;
    return lock;
}

// -1 while no assertion is being handled, 0 during the first; changed only under assertion_lock.
int assertion_nesting = -1;

} // namespace

int report_error(const char* error_text, const char* caption, int buttons, const void*, const char* extra_text) {
    try {
        if (!(buttons & (report_retry | report_ignore)))
            buttons = 0;
        std::ostringstream text;
        if (error_text)
            text << error_text << "\n\n";
        write_log_block(text);
        if (extra_text)
            text << extra_text;
        return answer_of(platform::message_box(text.str(), caption ? caption : "", box_type(buttons)));
    } catch (const std::exception& e) {
        default_error_channel.entry() << "t::report_error() failed with std::exception: " << e.what() << std::endl;
    } catch (...) {
        default_error_channel.entry() << "t::report_error() failed" << std::endl;
    }
    // A box that could not be shown counts as Cancel, which show_assertion_message turns into
    // assertion_abort.
    return report_cancel;
}

int report_exception(const std::exception& e, int buttons, const void* owner, const char* extra_text) {
    return report_error(e.what(), exception_type_name(e), buttons, owner, extra_text);
}

int show_assertion_message(const SourceLocation& site, const char* message) {
    std::lock_guard lock(assertion_lock());
    // The first failure raises the counter from -1 to 0 and goes on to the dialog. One raised
    // meanwhile reaches 1, restores 0, and is only logged and continued.
    if (++assertion_nesting > 0) {
        --assertion_nesting;
        assertion_error_channel.entry() << "Nested failed assertion: \n    " << site << (message ? message : "")
                                        << std::endl;
        return assertion_continue;
    }
    try {
        std::ostringstream extra;
        if (site.file && *site.file)
            extra << "File:     " << site.file << '\n';
        if (site.line != 0)
            extra << "Line:     " << site.line << '\n';
        if (site.function && *site.function)
            extra << "Function: " << site.function << '\n';
        extra << "\nPress 'Abort'  to stop program execution\nPress 'Retry'  to debug program\n"
                 "Press 'Ignore' to continue program execution\n";
        const int answer = report_error(message, "Assertion failed!", report_cancel | report_retry | report_ignore,
                                        nullptr, extra.str().c_str());
        --assertion_nesting;
        // Anything but Ignore or Retry aborts.
        return answer == report_ignore  ? assertion_continue
               : answer == report_retry ? assertion_debug
                                        : assertion_abort;
    } catch (...) {
        assertion_error_channel.entry() << "\n    " << site << std::endl
                                        << "    Unexpected exception within t::show_assertion_message()" << std::endl;
        // Back to the idle value; left at 0, it would make every later assertion look nested.
        assertion_nesting = -1;
        return assertion_abort;
    }
}

} // namespace tarvo
