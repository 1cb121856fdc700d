/*
 * Gathers log text in a put area and sends it out at each flush. begin_entry fixes the channel,
 * level and prefix for the characters that follow. A full area or a sync then leads to flush_,
 * which adds the prefix and indentation and passes the result to the debugger, the newest capture
 * and the file. LogStream::Sentry holds the log's one lock for as long as it lives.
 */
#include "tarvo/log_file_buf.h"

#include "platform/debug_output.h"
#include "tarvo/log_rules.h"
#include "tarvo/open_file_with_fallback.h"

#include <utility>

namespace tarvo {

namespace {
constexpr size_t put_area_size = file_block_size;
LogCapture* current_capture = nullptr;
} // namespace

LogCapture::LogCapture() {
    std::lock_guard lock(log_lock());
    // Captures form a stack through previous_, so they must be destroyed in the reverse order of
    // their making.
    previous_ = std::exchange(current_capture, this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(log_lock());
    current_capture = previous_;
}

std::string LogCapture::text() const {
    std::lock_guard lock(log_lock());
    return text_;
}

std::string LogCapture::take() {
    std::lock_guard lock(log_lock());
    return std::exchange(text_, {});
}

std::recursive_mutex& log_lock() {
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

LogFileBuf::LogFileBuf() : debugger_attached_(platform::is_debugger_present()) {}

LogFileBuf::~LogFileBuf() { delete[] buffer_; }

void LogFileBuf::set_file(const char* name, int mode) {
    std::lock_guard lock(log_lock());
    // A new name takes effect at the next flush, which opens it.
    if (file_.is_open()) {
        // Pending text goes out before the close, so that it lands in the old file and not in the
        // new one.
        flush_(traits_type::eof());
        file_.close();
    }
    path_.clear();
    if (name && *name) {
        file_name_ = name;
        open_mode_ = mode;
    } else {
        file_name_.clear();
        open_mode_ = 0;
    }
}

void LogFileBuf::begin_entry(const std::string& channel, int level, int verbosity) {
    // Text still pending from another channel or level is flushed before the fields below change,
    // because flush_ takes the prefix and level from them.
    if (pptr() != pbase() && (level != level_ || channel != channel_))
        flush_(traits_type::eof());
    channel_ = channel;
    level_ = level;
    verbosity_ = verbosity;
    prefix_ = "[" + channel + "] ";
    if (level == 0)
        prefix_ += "error: ";
    else if (level == 1)
        prefix_ += "warning: ";
    indent_pending_ = false;
    prefix_pending_ = true;
}

LogFileBuf::int_type LogFileBuf::overflow(int_type c) {
    // Without a file name the mode is 0, so the character is refused here before a put area is
    // made.
    if (!(open_mode_ & open_mode::out))
        return traits_type::eof();
    if (buffer_)
        return flush_(c) ? traits_type::not_eof(c) : traits_type::eof();
    buffer_ = new char[put_area_size];
    // Two bytes stay free: one for the character that overflows a full area, one for the terminator.
    setp(buffer_, buffer_ + put_area_size - 2);
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int LogFileBuf::sync() { return flush_(traits_type::eof()) ? 0 : -1; }

bool LogFileBuf::flush_(int_type c) {
    char* end = pptr();
    if (!traits_type::eq_int_type(c, traits_type::eof()) && buffer_)
        *end++ = traits_type::to_char_type(c);
    if (end == pbase())
        return true;
    *end = '\0';
    if (!file_.is_open() && !file_name_.empty()) {
        const LogSilence silence;
        // A failed open clears the name, so later flushes do not try again until set_file gives
        // one.
        if (!open_file_with_fallback(file_, file_name_.c_str(), open_mode_, &path_))
            file_name_.clear();
    }

    // Continuation lines are padded to the width of the prefix: "[tarvo.io] error: " has 18
    // characters, so they start with 18 spaces.
    const std::string indent(prefix_.size(), ' ');
    std::string out;
    out.reserve(size_t(end - pbase()) + prefix_.size());
    if (prefix_pending_) {
        out = prefix_;
        prefix_pending_ = false;
    } else if (indent_pending_) {
        out = indent;
        indent_pending_ = false;
    }
    for (const char* p = pbase(); p != end; ++p) {
        out += *p;
        if (*p == '\n' && p + 1 != end)
            out += indent;
    }
    // A final newline gets no indentation yet; the flag leaves that to the next flush, unless a
    // new entry's prefix takes its place.
    if (end[-1] == '\n')
        indent_pending_ = true;

    if (debugger_attached_ && level_ <= 1)
        platform::output_debug_string(out);
    if (current_capture) {
        std::lock_guard lock(log_lock());
        current_capture->text_ += out;
    }
    int written = 0;
    if (file_.is_open()) {
        // The file layer logs its own failures; they must not re-enter this buffer.
        const LogSilence silence;
        written = file_.write(out.data(), int(out.size()));
    }
    // The area is emptied even when the write failed, so that text is dropped and not tried again.
    setp(pbase(), epptr());
    return debugger_attached_ || written > 0;
}

LogStream::LogStream(LogFileBuf& buf, const char* file_name, int mode) : std::ostream(&buf), buf_(&buf) {
    buf.set_file(file_name, mode | open_mode::out);
}

LogStream::LogStream(LogFileBuf& buf) : std::ostream(&buf), buf_(&buf) {}

LogStream::Sentry::Sentry(LogStream& stream) : sentry_(stream), lock_(&stream.buffer().lock()) { lock_->lock(); }

LogStream::Sentry::~Sentry() { lock_->unlock(); }

} // namespace tarvo
