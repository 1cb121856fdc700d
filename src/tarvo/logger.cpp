#include "tarvo/logger.h"

#include "tarvo/io/file_buf.h"
#include "tarvo/open_file_with_fallback.h"
#include "tarvo/paths.h"

#include <cstdlib>
#include <exception>
#include <istream>

namespace tarvo {

namespace {

// The program's file name without folder and extension, or "_tarvo" when its path is unknown.
std::string program_stem() {
    PathBuffer path;
    if (module_file_path(path) == 0)
        return "_tarvo";
    CharRange directory, name, extension;
    split_path(CharRange(path.terminate(), path.length()), directory, name, extension);
    return std::string(name.first(), name.end());
}

std::atomic<bool> rules_pending{true};

} // namespace

const char* log_file_name() {
    static const std::string name = program_stem() + ".log";
    return name.c_str();
}

const char* log_rules_file_name() {
    static const std::string name = std::string(log_file_name()) + ".ini";
    return name.c_str();
}

void load_log_rules() {
    const LogSilence silence;
    File file;
    if (!open_file_with_fallback(file, log_rules_file_name(), open_mode::in))
        return;
    io::FileBuf buffer(file.handle(), open_mode::in);
    std::istream in(&buffer);
    parse_log_rules(in);
}

LogStream* global_log_stream() {
    // The initialisation of the local static serialises its making; the crash
    // filter fetches the stream too and must not wait for a lock.
    static LogStream* stream = [] {
        // Never destroyed: see the declaration. The flush at exit keeps text of unfinished entries.
        auto* buf = new LogFileBuf;
        auto* s = new LogStream(*buf, log_file_name(), open_mode::out | open_mode::trunc);
        std::atexit([] { global_log_stream()->flush(); });
        return s;
    }();
    return stream;
}

Logger::Logger(std::string name, int flag, int verbosity, StreamSource source)
    : stream_source_(source ? source : global_log_stream),
      name_(std::make_unique<const std::string>(std::move(name))),
      rules_(&find_or_create_log_rules(*name_)),
      level_(level_of(flag)),
      verbosity_(verbosity) {}

const std::string& Logger::name() const {
    static const std::string* const unnamed = new std::string;
    return name_ ? *name_ : *unnamed;
}

Logger::Logger(LogStream& stream, int flag, int verbosity)
    : stream_(&stream), stream_source_(nullptr), level_(level_of(flag)), verbosity_(verbosity) {}

bool Logger::enabled(int level, int32_t verbosity) const {
    if (LogSilence::active())
        return false;
    const LogRules& global = global_log_rules();
    if (global.suppress > 0 || verbosity > global.limit[level])
        return false;
    const LogRules& own = rules_ ? *rules_ : default_log_rules();
    return own.suppress <= 0 && verbosity <= own.limit[level];
}

LogEntry Logger::make_entry(int32_t verbosity) const {
    if (rules_pending.exchange(false)) {
        try {
            load_log_rules();
        } catch (const std::exception& e) {
            // A rules file we cannot read whole must not take the program down: the rules
            // read before the fault stay, and the log says why the rest were ignored.
            default_error_channel.entry() << log_rules_file_name() << ": " << e.what() << std::endl;
        }
    }
    if (!enabled(level_, verbosity))
        return {};
    std::lock_guard lock(log_lock());
    LogStream* stream = stream_.load();
    if (!stream && stream_source_) {
        stream = stream_source_();
        stream_.store(stream);
    }
    if (!stream)
        return {};
    Ptr<LogStream::Sentry> sentry;
    sentry.reset(new LogStream::Sentry(*stream));
    stream->buffer().begin_entry(name(), level_, verbosity);
    return LogEntry(stream, std::move(sentry));
}

LogEntry log_text(const Logger& channel, const char* text) {
    LogEntry entry = channel.entry();
    if (text)
        entry << text;
    return entry;
}

LogEntry log_string(const Logger& channel, const std::string& text) {
    LogEntry entry = channel.entry();
    entry << text;
    return entry;
}

LogEntry log_char(const Logger& channel, char c) {
    LogEntry entry = channel.entry();
    entry << c;
    return entry;
}

} // namespace tarvo
