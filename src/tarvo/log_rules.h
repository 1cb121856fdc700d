#pragma once
// Which log entries are written: per channel, per level, the highest verbosity
// that reaches the log. Filled once from the optional ".log.ini" file beside
// the program, read when the first entry of the process is attempted.
#include <cstdint>
#include <istream>
#include <map>
#include <string>

namespace tarvo {

// The limit that lets every verbosity through ("+*").
constexpr int32_t log_limit_all = 2147483647;
// The rule value of "-*": the level is off.
constexpr int32_t log_limit_off_rule = -2147483647;

// Level sets of a rule: bit 1 error, bit 2 warning, bit 4 info.
constexpr unsigned log_levels_error = 1;
constexpr unsigned log_levels_warning = 2;
constexpr unsigned log_levels_info = 4;
constexpr unsigned log_levels_all = 7;

struct LogRules {
    // While above 0, the channels this record governs write nothing.
    int32_t suppress = 0;
    // Highest verbosity written at error, warning and info; -1 means none.
    int32_t limit[3] = {log_limit_all, log_limit_all, log_limit_all};

    // Each selected limit becomes max(limit, value).
    void raise_limit(unsigned levels, int32_t value);
    // Each selected limit becomes min(limit, value - 1).
    void lower_limit(unsigned levels, int32_t value);
    // The meaning of one rule of the rules file with the given value.
    void apply_rule(unsigned levels, int32_t value);
};

// The record of the section "*": governs unnamed channels and is the pattern of new channel records.
LogRules& default_log_rules();
// The record of the section "!": governs every channel on top of its own record.
LogRules& global_log_rules();
// Records by channel name. Records never move, so channels keep pointers to them;
// the map lives until the process ends so that late entries can still test it.
std::map<std::string, LogRules>& log_rules_by_channel();

// "!" and "*" give the global and default records; any other name its channel record, or null.
LogRules* find_log_rules(const std::string& section);
// The channel record of the name, added as a copy of the default record when missing.
LogRules& find_or_create_log_rules(const std::string& name);
// Copies the record over every channel record.
void apply_to_all_channels(const LogRules& rules);
// Every record back to its fresh state (suppress 0, all limits open); the records stay.
void reset_log_rules();

struct LogRulesToken {
    enum Kind {
        other,
        error,
        warning,
        info,
        section,
        comment,
        rule,
        directive,
        end
    };

    Kind kind = end;
    std::string text;

    // Reads the next token; false when the input ended before a whole token was read.
    // Throws tarvo::Exception "NOT IMPLEMENTED" for a sign followed by "=".
    bool read(std::istream& in);
    // The value of a rule text: "+*" and "-*" are the extremes, anything else a decimal number.
    int32_t value() const;
};

// Silences the log on the calling thread while it lives. The thread that reads
// the rules file or opens the log file holds one, so that the file layer's own
// lines about those files cannot recurse into the log; other threads go on
// (they wait for the log lock instead of losing their entries).
class LogSilence {
public:
    LogSilence();
    ~LogSilence();
    LogSilence(const LogSilence&) = delete;
    LogSilence& operator=(const LogSilence&) = delete;

    static bool active();
};

// Reads rules to the end of the input and applies them to the records.
void parse_log_rules(std::istream& in);
// Reads the rules file beside the program, once per process, from the first log entry.
void load_log_rules();

} // namespace tarvo
