#pragma once
// A condition or action of a quest: the keyword it was read from and its
// attributes. The library runs a few keywords itself and hands every other
// one to the game.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tarvo::vexlo::quests {

struct QuestCondition {
    std::string keyword;
    // Attribute name to value, ascending by name.
    std::map<std::string, std::string> attributes;

    // Each copies the attribute into `out` and answers true; an absent
    // attribute answers false and leaves `out` as it was.
    bool get(const std::string& name, std::string& out) const;
    // The value as a C integer: text that is no number gives 0.
    bool get_int(const std::string& name, int32_t& out) const;
    // True exactly for the value "true".
    bool get_bool(const std::string& name, bool& out) const;

    bool operator==(const QuestCondition&) const = default;
};

using QuestConditions = std::vector<QuestCondition>;

} // namespace tarvo::vexlo::quests
