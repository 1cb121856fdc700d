#pragma once
// Named log channels. An entry is made on a channel, written like an output
// stream and ended with a line feed and a flush (std::endl):
//     exception_channel.entry() << "text" << std::endl;
// Whether it reaches the log is decided by the rules records (log_rules.h).
#include "tarvo/log_file_buf.h"
#include "tarvo/log_rules.h"
#include "tarvo/ptr.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace tarvo {

// The process-wide log stream over the log file. Made on first use and never
// destroyed (it is flushed at exit), so entries made by the last destructors
// of the process still have a stream to go to.
LogStream* global_log_stream();

class LogEntry {
public:
    // A disabled entry: every write does nothing.
    LogEntry() = default;
    LogEntry(LogStream* stream, Ptr<LogStream::Sentry> sentry) : stream_(stream), sentry_(std::move(sentry)) {}

    bool enabled() const { return stream_ != nullptr; }
    LogStream* stream() const { return stream_; }

    // Text, characters, numbers, a SourceLocation: anything the stream takes.
    template <class T>
    LogEntry& operator<<(const T& value) {
        if (stream_)
            *stream_ << value;
        return *this;
    }
    LogEntry& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
        if (stream_)
            *stream_ << manipulator;
        return *this;
    }

private:
    LogStream* stream_ = nullptr;
    // Shared by every copy; the last copy gone ends the entry and leaves the log lock.
    Ptr<LogStream::Sentry> sentry_;
};

class Logger {
public:
    using StreamSource = LogStream* (*)();

    // Construction flags: bit 0 error, else bit 1 warning, else info.
    static constexpr int info_flag = 0;
    static constexpr int error_flag = 1;
    static constexpr int warning_flag = 2;

    // An unnamed channel on the process-wide log; needs no construction step.
    explicit constexpr Logger(int flag) noexcept : level_(level_of(flag)) {}
    // A named channel; `source` gives its stream when first needed.
    Logger(std::string name, int flag, int verbosity = 0, StreamSource source = nullptr);
    // An unnamed channel over a stream of its own.
    Logger(LogStream& stream, int flag, int verbosity = 0);
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    LogEntry entry() const { return make_entry(verbosity_); }
    LogEntry make_entry(int32_t verbosity) const;
    bool enabled(int level, int32_t verbosity) const;

    // The channel name written in the prefix; empty for unnamed channels.
    const std::string& name() const;
    int level() const { return level_; }
    // The stream entries go to; null until the first entry needed it.
    LogStream* stream() const { return stream_.load(); }

private:
    static constexpr int level_of(int flag) { return (flag & 1) ? 0 : (flag & 2) ? 1 : 2; }

    mutable std::atomic<LogStream*> stream_ = nullptr;
    StreamSource stream_source_ = global_log_stream;
    // Held apart so that unnamed channels can be constant-initialised.
    std::unique_ptr<const std::string> name_;
    LogRules* rules_ = nullptr;
    int level_;
    int32_t verbosity_ = 0;
};

LogEntry log_text(const Logger& channel, const char* text);
LogEntry log_string(const Logger& channel, const std::string& text);
LogEntry log_char(const Logger& channel, char c);

// Log file: the program's name without folder and extension plus ".log"
// ("_tarvo.log" when the program's path is unknown); rules file: that plus ".ini".
const char* log_file_name();
const char* log_rules_file_name();

// The unnamed channels, usable from the very first static initialiser on.
extern Logger default_error_channel;
extern Logger default_warning_channel;
extern Logger default_info_channel;

} // namespace tarvo
