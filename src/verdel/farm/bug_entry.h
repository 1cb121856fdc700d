#pragma once
// Bug entries of the game data: an optional difficulty prefix ("casual-",
// "hardcore-"), a kind name, modifiers ("@" aura index, "*" life factor,
// "#" speed factor, "$" prize count, "+" attack factor, each followed by a
// run of digits and ".") and an optional "!" (keep moving when hit) that
// ends the entry.
#include <cstddef>
#include <string>

namespace tarvo::verdel {

// The position after the run of digits and "." that begins at `start`.
size_t number_end(const std::string& text, size_t start);
// Takes the first `marker` and its number out of the text into `value`;
// false (text unchanged) when the marker is absent or no number follows it.
bool take_name_modifier(std::string& text, std::string& value, char marker);

// Each takes its modifier out of the text; the default when absent.
int parse_aura_index(std::string& text);
float parse_life_k(std::string& text);
float parse_speed_k(std::string& text);
int parse_prize_count(std::string& text);
float parse_attack_k(std::string& text);

// True when the entry holds "!", which is cut off with everything after it.
bool take_keep_moving_flag(std::string& entry);
// Whether the entry may arrive at the difficulty (0 casual, 1 hardcore).
bool entry_allowed_for_difficulty(const std::string& entry, int difficulty);
// The text after the last "*", or the whole entry.
std::string entry_kind_part(const std::string& entry);
// The kind of an entry for pre-loading: prefix dropped, then cut at the
// first "@", "#", "!", "*" or "$".
std::string clean_bug_kind_name(const std::string& entry);
// The name cut at its first character that is not an ASCII letter, digit or "_".
std::string truncate_kind_name(const std::string& name);
// Drops everything up to and including the first "-".
std::string drop_difficulty_prefix(const std::string& entry);

} // namespace tarvo::verdel
