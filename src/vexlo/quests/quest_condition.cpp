/*
 * Looks up the attributes of a condition or action by name and converts their text to a string,
 * integer or flag, answering whether the attribute was there.
 */
#include "vexlo/quests/quest_condition.h"

#include "tarvo/properties/property_text.h"

namespace tarvo::vexlo::quests {

bool QuestCondition::get(const std::string& name, std::string& out) const {
    const auto found = attributes.find(name);
    if (found == attributes.end())
        return false;
    out = found->second;
    return true;
}

bool QuestCondition::get_int(const std::string& name, int32_t& out) const {
    const auto found = attributes.find(name);
    if (found == attributes.end())
        return false;
    out = properties::c_atoi(found->second);
    return true;
}

bool QuestCondition::get_bool(const std::string& name, bool& out) const {
    const auto found = attributes.find(name);
    if (found == attributes.end())
        return false;
    // The answer tells presence, not the value: "TRUE" or "1" sets `out` to false and still
    // answers true.
    out = found->second == "true";
    return true;
}

} // namespace tarvo::vexlo::quests
