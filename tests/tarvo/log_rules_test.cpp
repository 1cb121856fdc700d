/*
 * Checks the log rule text in two stages: how a stream is split into tokens, and what the parsed
 * rules do to the three limits of a section. The token tests feed short strings to `LogRulesToken`
 * and compare kind and text, or convert the text to a number. The section tests parse whole rule
 * texts into records that the process shares, then look one section up. Because those records
 * outlive a test, they are reset before each parse and again when a test is done with them.
 */
#include "tarvo/log_rules.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <vector>

using tarvo::LogRules;
using tarvo::LogRulesToken;

namespace {

struct Token {
    LogRulesToken::Kind kind;
    std::string text;
    bool operator==(const Token&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Token& t) { return os << t.kind << " '" << t.text << "'"; }

// Collects tokens until read() returns false, so a token cut off by the end of the input does not
// appear: "[unterminated" gives an empty list.
std::vector<Token> tokens(const std::string& text) {
    std::istringstream in(text);
    std::vector<Token> out;
    LogRulesToken token;
    while (token.read(in))
        out.push_back({token.kind, token.text});
    return out;
}

// Limits after parsing `text` from fresh records, for the given section.
std::vector<int> limits_after(const std::string& text, const std::string& section) {
    tarvo::reset_log_rules();
    std::istringstream in(text);
    tarvo::parse_log_rules(in);
    const LogRules* rules = tarvo::find_log_rules(section);
    // An unknown section gives an empty list, which no expected triple equals, so the test fails
    // on a comparison instead of dereferencing null.
    if (!rules)
        return {};
    // Index 0 holds the error limit, 1 the warning limit and 2 the info limit.
    return {rules->limit[0], rules->limit[1], rules->limit[2]};
}

constexpr int all = tarvo::log_limit_all;

} // namespace

TEST(LogRulesToken, ReadsEveryKind) {
    using K = LogRulesToken::Kind;
    struct Case {
        const char* input;
        std::vector<Token> expected;
    };
    // Rules come out in a normal form: a bare "*" and a lone "+" both become "+*", a lone "-"
    // becomes "-*", and "=" becomes "*" unless a sign follows, which then decides the rule. An
    // unquoted section name loses its leading spaces but keeps trailing ones; escapes are resolved
    // inside quotes.
    const Case cases[] = {
        {"[tarvo.io]\n", {{K::section, "tarvo.io"}}},
        {"[  ScreenSystem ]\n", {{K::section, "ScreenSystem "}}},
        {"[\"a b\" ] x", {{K::section, "a b"}, {K::other, ""}}},
        {"[\"a]b", {{K::section, "a"}, {K::other, ""}}},
        {"['q\\tz\\]'] ", {{K::section, "q\tz]"}}},
        {"[unterminated", {}},
        {"error warn info\n", {{K::error, "error"}, {K::warning, "warn"}, {K::info, "info"}}},
        {"* +* - * -12 \n", {{K::rule, "+*"}, {K::rule, "+*"}, {K::rule, "-*"}, {K::rule, "-12"}}},
        {"+x ", {{K::rule, "+*"}, {K::other, ""}}},
        {"= \n", {{K::rule, "*"}}},
        {"= - * =+7 =- x", {{K::rule, "-*"}, {K::rule, "+7"}, {K::rule, "-*"}, {K::other, ""}}},
        {"; comment -*\n// more +*\n/x-*", {{K::comment, ""}, {K::comment, ""}, {K::other, ""}, {K::rule, "-*"}}},
        {"#include whatever -*\n+*", {{K::directive, "include"}, {K::rule, "+*"}}},
        {"5 ", {{K::other, ""}}},
        // Digits that end the input are not read as a rule; a sign at the end is dropped.
        {"+*\n-3", {{K::rule, "+*"}}},
        {"+* +", {{K::rule, "+*"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tokens(c.input), c.expected) << "input: " << c.input;
}

TEST(LogRulesToken, SignFollowedByEqualsIsNotImplemented) {
    for (const char* input : {"+=", "- =3"}) {
        std::istringstream in(input);
        LogRulesToken token;
        // The message matters as well as the throw, so the exception is caught by hand; reaching
        // ADD_FAILURE means that read() returned normally.
        try {
            token.read(in);
            ADD_FAILURE() << input;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "NOT IMPLEMENTED");
        }
    }
}

TEST(LogRulesToken, Values) {
    struct Case {
        const char* text;
        int value;
    };
    // "*" is 0 because it is the token for "=", and a number too large for an int is clamped to
    // the limit for everything.
    const Case cases[] = {{"+*", all}, {"-*", -all}, {"*", 0}, {"+3", 3}, {"-1", -1}, {"0", 0}, {"99999999999", all}};
    for (const Case& c : cases) {
        LogRulesToken token{LogRulesToken::rule, c.text};
        EXPECT_EQ(token.value(), c.value) << c.text;
    }
}

TEST(LogRules, RuleMeanings) {
    struct Case {
        int32_t start;
        int32_t value;
        int32_t expected;
    };
    // A positive value can only raise the limit (5 with 3 stays 5, 1 with 3 becomes 3) and 0 sets
    // it to 0. A negative value -n can only lower it, to n - 1: -3 turns everything into 2 but
    // leaves 1 alone. The negated maximum gives -1.
    const Case cases[] = {
        {all, all, all}, {5, 3, 5},    {1, 3, 3},    {7, 0, 0},  {-1, 0, 0},
        {all, -all, -1}, {all, -1, 0}, {all, -3, 2}, {1, -3, 1}, {-1, -1, -1},
    };
    for (const Case& c : cases) {
        LogRules rules;
        rules.limit[1] = c.start;
        rules.apply_rule(tarvo::log_levels_warning, c.value);
        EXPECT_EQ(rules.limit[1], c.expected) << c.start << " " << c.value;
        // Only the level passed to apply_rule() may change; the other two keep the default of a
        // new record.
        EXPECT_EQ(rules.limit[0], all);
        EXPECT_EQ(rules.limit[2], all);
    }
}

TEST(LogRules, SectionsAndLevels) {
    struct Case {
        const char* text;
        const char* section;
        std::vector<int> expected;
    };
    // Chosen levels last until the next section, a directive or a new choice after a rule; a
    // comment does not end them. Rules before any section go to the section with the empty name.
    // In the last case "-2" ends the input and is dropped, otherwise the limits would be 1.
    const Case cases[] = {
        {"", "*", {all, all, all}},
        // "*" copies itself over every channel record, so it belongs first.
        {"[*] -* [exception] +*", "exception", {all, all, all}},
        {"[*] -* [exception] +*", "tarvo.io", {-1, -1, -1}},
        {"[exception] +* [*] -*", "exception", {-1, -1, -1}},
        {"[!] -*", "!", {-1, -1, -1}},
        {"[tarvo.io] warning -*", "tarvo.io", {all, -1, all}},
        {"[tarvo.io] warning -* +*", "tarvo.io", {all, all, all}},
        {"[tarvo.io] error -* info =", "tarvo.io", {-1, all, 0}},
        {"[tarvo.io] warning #directive\n -*", "tarvo.io", {-1, -1, -1}},
        {"[tarvo.io] warning ; comment\n -*", "tarvo.io", {all, -1, all}},
        {"[ScreenSystem ] -*", "ScreenSystem ", {-1, -1, -1}},
        {"[ScreenSystem ] -*", "ScreenSystem", {all, all, all}},
        {"[*] +5 =\n", "*", {0, 0, 0}},
        {"-* [a]", "", {-1, -1, -1}},
        {"[a]\n+*\n-2", "a", {all, all, all}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(limits_after(c.text, c.section), c.expected) << c.text << " / " << c.section;
    tarvo::reset_log_rules();
}

TEST(LogRules, FailedParseKeepsEarlierRules) {
    tarvo::reset_log_rules();
    // Rules take effect as they are read: "-*" is already applied when "+=" throws, and nothing is
    // rolled back.
    std::istringstream in("[tarvo.io] -* [exception] +=");
    EXPECT_THROW(tarvo::parse_log_rules(in), std::exception);
    EXPECT_EQ(tarvo::find_log_rules("tarvo.io")->limit[0], -1);
    tarvo::reset_log_rules();
}
