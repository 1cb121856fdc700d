/*
 * Turns the text of a rules file into verbosity limits kept per channel and level. parse_log_rules
 * pulls tokens from LogRulesToken::read, remembers the current section and the previous token, and
 * passes each rule's value to apply_rule on that section's record. The records sit behind
 * function-local statics, so static initialisers can reach them, and are overwritten in place
 * because channels hold pointers to them. Order in the file counts: a rule under "*" replaces what
 * channels were given before it.
 */
#include "tarvo/log_rules.h"

#include "tarvo/exception.h"

#include <algorithm>
#include <charconv>

namespace tarvo {

void LogRules::raise_limit(unsigned levels, int32_t value) {
    for (int n = 0; n < 3; ++n)
        if (levels & (1u << n))
            limit[n] = std::max(limit[n], value);
}

void LogRules::lower_limit(unsigned levels, int32_t value) {
    for (int n = 0; n < 3; ++n)
        if (levels & (1u << n))
            limit[n] = std::min(limit[n], value - 1);
}

void LogRules::apply_rule(unsigned levels, int32_t value) {
    if (value > 0) {
        raise_limit(levels, value);
    } else if (value == 0) {
        // Zero takes both steps: lowering with 0 brings the limit down to -1, and raising then
        // puts it at exactly 0, whatever it was before.
        lower_limit(levels, 0);
        raise_limit(levels, 0);
    } else if (value == log_limit_off_rule) {
        lower_limit(levels, 0);
    } else {
        // A rule of -5 becomes min(limit, 4), so verbosity 5 and above is dropped and a limit
        // already lower stays.
        lower_limit(levels, -value);
    }
}

LogRules& default_log_rules() {
    static LogRules rules;
    return rules;
}

LogRules& global_log_rules() {
    static LogRules rules;
    return rules;
}

std::map<std::string, LogRules>& log_rules_by_channel() {
    // Never destroyed: channels built before it and entries made at exit still refer to it.
    static auto* map = new std::map<std::string, LogRules>;
    return *map;
}

LogRules* find_log_rules(const std::string& section) {
    if (section == "!")
        return &global_log_rules();
    if (section == "*")
        return &default_log_rules();
    auto& map = log_rules_by_channel();
    const auto it = map.find(section);
    return it == map.end() ? nullptr : &it->second;
}

LogRules& find_or_create_log_rules(const std::string& name) {
    auto& map = log_rules_by_channel();
    // try_emplace leaves an existing record alone, so limits already set survive; a new record
    // copies the defaults as they stand at this moment.
    return map.try_emplace(name, default_log_rules()).first->second;
}

void apply_to_all_channels(const LogRules& rules) {
    for (auto& [name, record] : log_rules_by_channel())
        record = rules;
}

void reset_log_rules() {
    default_log_rules() = LogRules{};
    global_log_rules() = LogRules{};
    apply_to_all_channels(LogRules{});
}

namespace {
// A count rather than a flag, so that an inner silence ending leaves the outer one in force.
thread_local int silence_depth = 0;
} // namespace

LogSilence::LogSilence() { ++silence_depth; }
LogSilence::~LogSilence() { --silence_depth; }
bool LogSilence::active() { return silence_depth > 0; }

namespace {

// These tests take int so that the EOF from peek can be passed in; it matches none of them, which
// ends the reading loops at the end of input.
bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void skip_spaces(std::istream& in) {
    while (is_space(in.peek()))
        in.get();
}

void skip_line(std::istream& in) {
    for (int c = in.get(); c != EOF && c != '\n'; c = in.get()) {}
}

char unescape(int c) {
    switch (c) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    default: return char(c);
    }
}

// Reads a run of digits after `text`; false when the input ends inside it,
// which (as with a formatted read) leaves the number unread.
bool read_digits(std::istream& in, std::string& text) {
    while (is_digit(in.peek()))
        text += char(in.get());
    return in.peek() != EOF;
}

// The section name after "[": quoted or bare; false when the header is unterminated.
bool read_section_name(std::istream& in, std::string& name) {
    skip_spaces(in);
    int c = in.get();
    if (c == EOF)
        return false;
    const bool quoted = c == '"' || c == '\'';
    const int quote = c;
    if (quoted)
        c = in.get();
    // A bare name takes its first character even when it is "]", so "[]x]" names "]x"; a quoted
    // name may be empty. After that "]" ends either form unless escaped: "[a\]b]" names "a]b".
    for (bool first = !quoted;; first = false) {
        if (c == EOF)
            return false;
        if (!first && ((quoted && c == quote) || c == ']'))
            break;
        if (c == '\\') {
            c = in.get();
            if (c == EOF)
                return false;
            name += unescape(c);
        } else {
            name += char(c);
        }
        c = in.get();
    }
    if (quoted && c == quote) {
        skip_spaces(in);
        in.get();
    }
    return true;
}

} // namespace

bool LogRulesToken::read(std::istream& in) {
    kind = end;
    text.clear();
    skip_spaces(in);
    const int c = in.get();
    if (c == EOF)
        return false;
    switch (c) {
    case '[':
        if (!read_section_name(in, text))
            return false;
        kind = section;
        return true;
    case 'e':
    case 'w':
    case 'i':
        text += char(c);
        while (is_letter(in.peek()))
            text += char(in.get());
        // Only the first letter decides, so "w", "warn" and "warning" give the same level.
        kind = c == 'e' ? error : c == 'w' ? warning : info;
        return true;
    case '*':
        kind = rule;
        text = "+*";
        return true;
    case '+':
    case '-': {
        skip_spaces(in);
        const int next = in.peek();
        if (next == EOF)
            return false;
        kind = rule;
        text += char(c);
        if (next == '=')
            throw_exception("NOT IMPLEMENTED");
        if (next == '*') {
            in.get();
            text += '*';
            return true;
        }
        if (is_digit(next))
            return read_digits(in, text);
        text += '*';
        return true;
    }
    // The sign after "=" is optional: "=5" leaves the text "5", which counts as +5, and "=-5" acts
    // like "-5".
    case '=': {
        kind = rule;
        skip_spaces(in);
        if (in.peek() == '+' || in.peek() == '-')
            text += char(in.get());
        skip_spaces(in);
        const int next = in.peek();
        if (next == '*') {
            in.get();
            text = text == "-" ? "-*" : "+*";
            return true;
        }
        if (is_digit(next))
            return read_digits(in, text);
        text += '*';
        return true;
    }
    case ';':
        kind = comment;
        skip_line(in);
        return true;
    case '/':
        if (in.peek() == '/') {
            kind = comment;
            skip_line(in);
        } else {
            kind = other;
            in.get();
        }
        return true;
    case '#':
        kind = directive;
        while (is_letter(in.peek()))
            text += char(in.get());
        skip_line(in);
        return true;
    default: kind = other; return true;
    }
}

int32_t LogRulesToken::value() const {
    if (text.size() == 2 && text[1] == '*')
        return text[0] == '-' ? log_limit_off_rule : log_limit_all;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars accepts a minus but no plus, and it leaves number at 0 when there are no digits.
    if (first != last && *first == '+')
        ++first;
    int64_t number = 0;
    std::from_chars(first, last, number);
    // The symmetric range lets apply_rule negate the result without overflow: 3000000000 becomes
    // 2147483647, and -3000000000 becomes log_limit_off_rule, the same as "-*".
    return int32_t(std::clamp<int64_t>(number, -log_limit_all, log_limit_all));
}

void parse_log_rules(std::istream& in) {
    std::string current;
    LogRulesToken token;
    LogRulesToken::Kind previous = LogRulesToken::end;
    while (token.read(in)) {
        switch (token.kind) {
        case LogRulesToken::section:
            current = token.text;
            if (current != "*" && current != "!")
                find_or_create_log_rules(current);
            break;
        case LogRulesToken::rule: {
            LogRules* rules = find_log_rules(current);
            if (!rules)
                rules = &find_or_create_log_rules(current);
            // The level word must come right before the rule: in "error +3 -5" the +3 is for
            // errors alone and the -5 for all three levels.
            const unsigned levels = previous == LogRulesToken::error     ? log_levels_error
                                    : previous == LogRulesToken::warning ? log_levels_warning
                                    : previous == LogRulesToken::info    ? log_levels_info
                                                                         : log_levels_all;
            rules->apply_rule(levels, token.value());
            // Channels built before the rules were read already have records, so a changed default
            // has to be copied onto them.
            if (current == "*")
                apply_to_all_channels(default_log_rules());
            break;
        }
        default: break;
        }
        // A comment between a level word and its rule does not part them.
        if (token.kind != LogRulesToken::comment)
            previous = token.kind;
    }
}

} // namespace tarvo
