#pragma once
// The player's skills in one game: named factors (1.0 until a skill moves)
// that prices, damage, growth, water, plant life and the helper multiply in.
// Level-ups take the next level of a skill group; skill events raise one
// specific skill. Each skill's accumulated amount stops at its limit. The
// level tables and limits come from the skill document and are not saved.
#include <map>
#include <string>
#include <vector>

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::vexlo::xml {
class XmlNodeReader;
}

namespace tarvo::verdel {

// One offer of the level-up page.
struct SkillChoice {
    std::string name;
    int32_t level = 0;
    std::map<std::string, float> amounts; // empty once every level is taken
    float progress_before = 0;
    float progress_after = 0;
};

class Skills {
public:
    using Level = std::map<std::string, float>;

    // Tables from the game's skill document.
    Skills();
    // Tables from "character/skills" and "character/skill_limits" of `document`.
    explicit Skills(const vexlo::xml::XmlNodeReader& document);

    // The skill's current factor, 1.0 when the skill has not moved.
    float factor(const std::string& skill) const;
    // The limit of the skill's base name, 0 when there is none.
    float limit(const std::string& skill) const;
    // Moves the factor by `amount` (down for the skills that move down).
    void raise(const std::string& skill, float amount);
    float progress_of(const std::string& skill, float amount) const;
    float progress(const std::string& skill) const;
    bool is_at_limit(const std::string& skill) const;

    void build_choices(std::map<std::string, SkillChoice>& out) const;
    void apply_choice(const SkillChoice& choice);
    bool can_raise_any() const;
    // The number of levels taken of a group.
    int level_entry(const std::string& group) const;

    friend void write_skills(io::OStream& out, const Skills& skills);
    friend void read_skills(io::IStream& in, Skills& skills);

private:
    std::map<std::string, float> factors_;
    std::map<std::string, std::vector<Level>> level_tables_;
    std::map<std::string, int32_t> group_levels_;
    std::map<std::string, float> limits_;
    std::map<std::string, float> amounts_;
};

void write_skills(io::OStream& out, const Skills& skills);
void read_skills(io::IStream& in, Skills& skills);

} // namespace tarvo::verdel
