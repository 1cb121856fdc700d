/*
 * Takes apart the text of a bug entry and decides whether it suits a difficulty. The modifier
 * parsers cut what they read out of the caller's string, so after them the rest is closer to the
 * bare kind name. Taking the keep moving flag cuts the string at the flag, so modifiers written
 * behind it must be parsed first. The functions that return a kind leave their input alone.
 */
#include "verdel/farm/bug_entry.h"

#include "tarvo/properties/property_text.h"
#include "verdel/model/difficulty_table.h"

namespace tarvo::verdel {

namespace {

constexpr int hardest_difficulty = 1;

bool is_number_char(char c) { return (c >= '0' && c <= '9') || c == '.'; }

bool is_kind_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The fallback also serves a marker without a number, which then stays in the text.
int take_int(std::string& text, char marker, int fallback) {
    std::string value;
    return take_name_modifier(text, value, marker) ? properties::c_atoi(value) : fallback;
}

float take_float(std::string& text, char marker, float fallback) {
    std::string value;
    return take_name_modifier(text, value, marker) ? properties::c_atof_float(value) : fallback;
}

} // namespace

size_t number_end(const std::string& text, size_t start) {
    size_t end = start;
    while (end < text.size() && is_number_char(text[end]))
        ++end;
    return end;
}

// Given "mole*1.5#2" and "*", the value becomes "1.5" and the text "mole#2". The first marker
// alone is looked at, so "a*b*2" yields false although a number follows the second one.
bool take_name_modifier(std::string& text, std::string& value, char marker) {
    const size_t at = text.find(marker);
    if (at == std::string::npos)
        return false;
    const size_t end = number_end(text, at + 1);
    if (end <= at + 1)
        return false;
    value = text.substr(at + 1, end - at - 1);
    text.erase(at, end - at);
    return true;
}

int parse_aura_index(std::string& text) { return take_int(text, '@', 0); }
float parse_life_k(std::string& text) { return take_float(text, '*', 1.0f); }
float parse_speed_k(std::string& text) { return take_float(text, '#', 1.0f); }
int parse_prize_count(std::string& text) { return take_int(text, '$', 0); }
float parse_attack_k(std::string& text) { return take_float(text, '+', 1.0f); }

bool take_keep_moving_flag(std::string& entry) {
    const size_t at = entry.find('!');
    if (at == std::string::npos)
        return false;
    entry.erase(at);
    return true;
}

bool entry_allowed_for_difficulty(const std::string& entry, int difficulty) {
    if (difficulty == hardest_difficulty || entry.find('-') == std::string::npos)
        return true;
    // Refuses entries prefixed with a harder difficulty than the current one. At 0 this tests the
    // name of 1; a prefix of the same or an easier difficulty passes.
    for (int harder = difficulty + 1; harder <= hardest_difficulty; ++harder)
        if (entry.starts_with(difficult_name(harder) + "-"))
            return false;
    return true;
}

std::string entry_kind_part(const std::string& entry) {
    const size_t star = entry.rfind('*');
    return star == std::string::npos ? entry : entry.substr(star + 1);
}

std::string drop_difficulty_prefix(const std::string& entry) {
    const size_t dash = entry.find('-');
    return dash == std::string::npos ? entry : entry.substr(dash + 1);
}

std::string clean_bug_kind_name(const std::string& entry) {
    std::string kind = drop_difficulty_prefix(entry);
    // Each cut shortens the text, so the result ends at the earliest marker whatever the order:
    // "hardcore-mole*2@1" becomes "mole*2" and then "mole".
    for (const char marker : {'@', '#', '!', '*', '$'}) {
        const size_t at = kind.find(marker);
        if (at != std::string::npos)
            kind.erase(at);
    }
    return kind;
}

std::string truncate_kind_name(const std::string& name) {
    size_t end = 0;
    while (end < name.size() && is_kind_char(name[end]))
        ++end;
    return name.substr(0, end);
}

} // namespace tarvo::verdel
