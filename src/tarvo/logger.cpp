#include "tarvo/logger.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>

namespace tarvo {

namespace {

constexpr int mode_out_trunc = 18;

// The program's path, or empty when it cannot be obtained.
std::filesystem::path program_path() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

std::string program_stem() {
    const auto path = program_path();
    return path.empty() ? std::string("_tarvo") : path.stem().string();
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
    std::ifstream in(program_path().parent_path() / log_rules_file_name(), std::ios::in | std::ios::binary);
    if (in) parse_log_rules(in);
}

LogStream* global_log_stream() {
    // The initialisation of the local static serialises its making; the crash
    // filter fetches the stream too and must not wait for a lock.
    static LogStream* stream = [] {
        // Never destroyed: see the declaration. The flush at exit keeps text of unfinished entries.
        auto* buf = new LogFileBuf;
        auto* s = new LogStream(*buf, log_file_name(), mode_out_trunc);
        std::atexit([] { global_log_stream()->flush(); });
        return s;
    }();
    return stream;
}

Logger::Logger(std::string name, int flag, int verbosity, StreamSource source)
    : stream_source_(source ? source : global_log_stream), name_(std::move(name)),
      rules_(&find_or_create_log_rules(name_)), level_(level_of(flag)), verbosity_(verbosity) {}

Logger::Logger(LogStream& stream, int flag, int verbosity)
    : stream_(&stream), stream_source_(nullptr), level_(level_of(flag)), verbosity_(verbosity) {}

bool Logger::enabled(int level, int32_t verbosity) const {
    if (LogSilence::active()) return false;
    const LogRules& global = global_log_rules();
    if (global.suppress > 0 || verbosity > global.limit[level]) return false;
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
    if (!enabled(level_, verbosity)) return {};
    std::lock_guard lock(log_lock());
    LogStream* stream = stream_.load();
    if (!stream && stream_source_) {
        stream = stream_source_();
        stream_.store(stream);
    }
    if (!stream) return {};
    auto sentry = std::make_shared<LogStream::Sentry>(*stream);
    stream->buffer().begin_entry(name_, level_, verbosity);
    return LogEntry(stream, std::move(sentry));
}

LogEntry log_text(const Logger& channel, const char* text) {
    LogEntry entry = channel.entry();
    if (text) entry << text;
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
