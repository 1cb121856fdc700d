#pragma once
// Counts pests killed per kind and products gathered per plant kind, and
// after the configured numbers of them grants amounts to the matching
// specific skill ("attack_specific_" + kind, "new_product_specific_" + kind).
// It never raises the skills itself: the game screen takes the grants.
#include <list>
#include <map>
#include <string>

#include "verdel/model/game_events.h"

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::vexlo::xml {
class XmlNodeReader;
}

namespace tarvo::verdel {

class Skills;

// One step of an event key: the events still needed, and what it grants.
struct SkillEventRule {
    float value = 0;
    std::map<std::string, float> amounts;
};

class SkillEvents : public GameEventsListener {
public:
    using Rules = std::map<std::string, std::list<SkillEventRule>>;

    // Reads "character/events" of the game's skill document.
    void load_config();
    void load_config(const vexlo::xml::XmlNodeReader& document);

    void on_bug_killed(Bug* bug) override;
    void on_product_gathered(VisualObject* source, Product* product) override;

    // Counts one event under `key`; a key without steps of its own starts a
    // copy of the template's steps unless its skill is at its limit.
    void count_event(const std::string& key, const std::string& template_key, const Skills& skills);
    // False when nothing was granted; else moves the grants into `out`.
    bool take_raised_skills(std::map<std::string, float>& out);

    const Rules& rules() const { return rules_; }
    const std::map<std::string, float>& raised() const { return raised_; }

    friend void write_skill_events(io::OStream& out, const SkillEvents& events);
    friend void read_skill_events(io::IStream& in, SkillEvents& events);

private:
    std::map<std::string, float> raised_;
    Rules rules_;
};

void write_skill_events(io::OStream& out, const SkillEvents& events);
void read_skill_events(io::IStream& in, SkillEvents& events);

} // namespace tarvo::verdel
