/*
 * Keeps each skill's factor beside the total amount spent on it, and measures progress against
 * limits. The constructor builds level tables and limits; build_choices describes the next level
 * of the groups, apply_choice feeds a chosen one to raise and counts the level, and raise does the
 * capping. factors_, amounts_ and group_levels_ are the changing state and the part that is saved,
 * so read_skills needs an object already constructed with its document.
 */
#include "verdel/progress/skills.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "tarvo/io/containers.h"
#include "vexlo/xml/xml_node_reader.h"
#include "verdel/model/game_documents.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t skills_version = 0;
constexpr float at_limit_tolerance = 0.0005f;

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Specific skills share the limit of their family.
std::string limit_name(const std::string& skill) {
    if (starts_with(skill, "new_product_specific"))
        return "new_product_specific";
    if (starts_with(skill, "attack_specific"))
        return "attack_specific";
    return skill;
}

// These factors make things cheaper or faster by moving down from 1.0.
bool moves_down(const std::string& skill) {
    return skill == "buy_goods" || skill == "new_product" || starts_with(skill, "new_product_specific");
}

float level_sum(const Skills::Level& level) {
    float sum = 0;
    for (const auto& [skill, amount] : level)
        sum += amount;
    return sum;
}

template <class Value>
Value value_or(const std::map<std::string, Value>& map, const std::string& key, Value fallback) {
    const auto found = map.find(key);
    return found == map.end() ? fallback : found->second;
}

} // namespace

Skills::Skills() : Skills(skills_xml()) {}

Skills::Skills(const vexlo::xml::XmlNodeReader& document) {
    if (const auto skills = vexlo::xml::find_node(document, "character/skills")) {
        for (const auto& group : skills->children) {
            // The zero entry makes the group known to build_choices and can_raise_any, which loop
            // over group_levels_, before any level is taken.
            group_levels_[group->name] = 0;
            std::vector<Level>& table = level_tables_[group->name];
            for (const auto& level_node : group->children) {
                Level& level = table.emplace_back();
                for (const auto& entry : level_node->children) {
                    const vexlo::xml::Attribute* k = entry->attribute("k");
                    if (!k)
                        continue;
                    level[entry->name] = k->float_value();
                    // By default a limit is the sum of the skill's amounts over the levels of all
                    // groups: levels of 0.1 and 0.2 give 0.3.
                    limits_[entry->name] += k->float_value();
                }
            }
        }
    }
    // Runs after the tables because an explicit limit replaces the summed one.
    if (const auto skill_limits = vexlo::xml::find_node(document, "character/skill_limits")) {
        for (const vexlo::xml::Attribute& limit : skill_limits->attributes)
            limits_[limit.name()] = limit.float_value();
    }
}

float Skills::factor(const std::string& skill) const { return value_or(factors_, skill, 1.0f); }

float Skills::limit(const std::string& skill) const { return value_or(limits_, limit_name(skill), 0.0f); }

void Skills::raise(const std::string& skill, float amount) {
    if (moves_down(skill))
        amount = -amount;
    float& factor = factors_.try_emplace(skill, 1.0f).first->second;
    float& accumulated = amounts_[skill];
    factor += amount;
    // The amount is counted without its sign, so skills that move down fill their limit the same
    // way.
    accumulated += std::fabs(amount);
    const float most = limit(skill);
    if (accumulated <= most || amount == 0)
        return;
    // Past the limit both values are set from it, which keeps them in step. With a buy_goods limit
    // of 0.3, two raises of 0.2 give factors of 0.8 and then 0.7, not 0.6. A skill with a limit of
    // 0 ends at amount 0 and factor 1.0, so raising it has no effect.
    accumulated = most;
    factor = amount > 0 ? 1 + most : 1 - most;
}

float Skills::progress_of(const std::string& skill, float amount) const {
    const float most = limit(skill);
    if (most == 0)
        return 0;
    return std::clamp(amount / most, 0.0f, 1.0f);
}

float Skills::progress(const std::string& skill) const {
    const auto found = amounts_.find(skill);
    return found == amounts_.end() ? 0 : progress_of(skill, found->second);
}

bool Skills::is_at_limit(const std::string& skill) const {
    const auto found = amounts_.find(skill);
    // A skill that was never raised is not at its limit, even if that limit is 0. The tolerance
    // absorbs float rounding in the sums.
    return found != amounts_.end() && std::fabs(found->second - limit(skill)) < at_limit_tolerance;
}

void Skills::build_choices(std::map<std::string, SkillChoice>& out) const {
    out.clear();
    for (const auto& [group, taken] : group_levels_) {
        const auto table = level_tables_.find(group);
        if (table == level_tables_.end())
            continue;
        const std::vector<Level>& levels = table->second;
        const size_t count = levels.size();
        // Clamped because apply_choice counts up without a bound; levels[done] is read only while
        // has_next holds.
        const size_t done = std::min(size_t(std::max(taken, 0)), count);
        std::set<std::string> keys;
        float before = 0;
        for (size_t i = 0; i < count; ++i) {
            for (const auto& [skill, amount] : levels[i])
                keys.insert(skill);
            if (i < done)
                before += level_sum(levels[i]);
        }
        const bool has_next = done < count;
        const float after = has_next ? before + level_sum(levels[done]) : before;
        float total = 0;
        for (const std::string& key : keys)
            total += value_or(limits_, key, 0.0f);

        SkillChoice& choice = out[group];
        choice.name = group;
        choice.level = taken;
        if (has_next)
            choice.amounts = levels[done];
        // With levels of 0.1, 0.1 and 0.2, skills used in no other group and no explicit limits,
        // the total is 0.4; after one level taken, progress goes from 0.25 to 0.5.
        if (total != 0) {
            choice.progress_before = before / total;
            choice.progress_after = after / total;
        } else {
            // Nothing to measure against: the group is either complete or not.
            choice.progress_before = has_next ? 0.0f : 1.0f;
            // Two levels without amounts show 0 and 0 at first, 0 and 1 after one level, and 1 and
            // 1 when complete.
            choice.progress_after = done + 1 >= count ? 1.0f : 0.0f;
        }
    }
}

void Skills::apply_choice(const SkillChoice& choice) {
    for (const auto& [skill, amount] : choice.amounts)
        raise(skill, amount);
    ++group_levels_[choice.name];
}

bool Skills::can_raise_any() const {
    for (const auto& [group, taken] : group_levels_) {
        const auto table = level_tables_.find(group);
        // The cast keeps the comparison signed; against size_t a negative count would turn into a
        // huge one.
        if (table != level_tables_.end() && int64_t(table->second.size()) > taken)
            return true;
    }
    return false;
}

int Skills::level_entry(const std::string& group) const { return value_or(group_levels_, group, int32_t(0)); }

void write_skills(io::OStream& out, const Skills& skills) {
    out.write_int32(skills_version);
    io::write_map(out, skills.factors_);
    io::write_map(out, skills.amounts_);
    io::write_map(out, skills.group_levels_);
}

void read_skills(io::IStream& in, Skills& skills) {
    int32_t version = 0;
    in.read_int32(version);
    io::read_map(in, skills.factors_);
    io::read_map(in, skills.amounts_);
    io::read_map(in, skills.group_levels_);
}

} // namespace tarvo::verdel
