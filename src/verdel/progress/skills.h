#pragma once
// The player's skills: a level per skill and the factors they give.
#include <map>
#include <string>

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class Skills {
public:
    // The skill's current factor, 1.0 when the skill has no entry.
    double factor(const std::string& name) const;
    // The player's current level in a skill.
    int level_entry(const std::string& name) const;

    friend void write_skills(io::OStream& out, const Skills& skills);
    friend void read_skills(io::IStream& in, Skills& skills);

private:
    std::map<std::string, int> levels_;
};

void write_skills(io::OStream& out, const Skills& skills);
void read_skills(io::IStream& in, Skills& skills);

} // namespace tarvo::verdel
