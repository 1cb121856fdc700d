/*
 * Turns game events into pending skill grants through per-key countdowns. load_config fills rules_
 * with lists of steps; the two event handlers build a specific key from the kind and pass it to
 * count_event, which lowers the front step and adds its amounts to raised_ once it runs out. The
 * grants wait in raised_ until take_raised_skills hands them over. rules_ holds both the
 * configured templates and the running countdowns, so both maps are saved.
 */
#include "verdel/progress/skill_events.h"

#include "tarvo/io/containers.h"
#include "vexlo/xml/xml_node_reader.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/vegetation.h"
#include "verdel/model/game.h"
#include "verdel/model/game_documents.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t skill_events_version = 0;
constexpr int32_t rule_version = 0;

void write_skill_event_rule(io::OStream& out, const SkillEventRule& rule) {
    out.write_int32(rule_version);
    out.write_float(rule.value);
    io::write_map(out, rule.amounts);
}

void read_skill_event_rule(io::IStream& in, SkillEventRule& rule) {
    int32_t version = 0;
    in.read_int32(version);
    in.read_float(rule.value);
    io::read_map(in, rule.amounts);
}

} // namespace

void SkillEvents::load_config() { load_config(skills_xml()); }

void SkillEvents::load_config(const vexlo::xml::XmlNodeReader& document) {
    rules_.clear();
    const auto events = vexlo::xml::find_node(document, "character/events");
    if (!events)
        return;
    // Steps keep document order, and elements that repeat a key name append to the same list.
    for (const auto& key : events->children) {
        std::list<SkillEventRule>& steps = rules_[key->name];
        for (const auto& step_node : key->children) {
            SkillEventRule& step = steps.emplace_back();
            if (const vexlo::xml::Attribute* value = step_node->attribute("value"))
                step.value = value->float_value();
            for (const auto& grant : step_node->children) {
                if (const vexlo::xml::Attribute* k = grant->attribute("k"))
                    step.amounts[grant->name] += k->float_value();
            }
        }
    }
}

void SkillEvents::on_bug_killed(Bug* bug) {
    // A bug without a farm, or a farm without a game, counts nothing, since the limit check needs
    // that game's skills.
    Game* game = bug && bug->farm() ? bug->farm()->game() : nullptr;
    if (game)
        count_event("attack_specific_" + bug->kind(), "kill_bugs_specific", game->skills_const());
}

void SkillEvents::on_product_gathered(VisualObject* source, Product*) {
    const auto* plant = dynamic_cast<Vegetation*>(source);
    Game* game = plant ? plant->game() : nullptr;
    if (game)
        count_event("new_product_specific_" + plant->kind(), "gather_product", game->skills_const());
}

void SkillEvents::count_event(const std::string& key, const std::string& template_key, const Skills& skills) {
    auto rule = rules_.find(key);
    if (rule == rules_.end()) {
        // The limit matters only when a countdown starts: steps already running go on to their
        // end.
        if (skills.is_at_limit(key))
            return;
        const auto found = rules_.find(template_key);
        if (found == rules_.end())
            return;
        // Copied before the insertion: the template's list must not be read through a moved node.
        std::list<SkillEventRule> steps = found->second;
        rule = rules_.emplace(key, std::move(steps)).first;
    }
    std::list<SkillEventRule>& steps = rule->second;
    if (!steps.empty()) {
        SkillEventRule& front = steps.front();
        // With a value of 3 the third event grants; with 2.5 it is also the third, as 0.5 drops to
        // -0.5.
        front.value -= 1;
        if (front.value <= 0) {
            // Amounts are summed under the event key and not under the names in the step, so a
            // copied template feeds the specific skill. This must precede pop_front, which
            // destroys `front`.
            for (const auto& [skill, amount] : front.amounts)
                raised_[key] += amount;
            steps.pop_front();
        }
    }
    // An erased key falls back to the template at its next event, so the steps repeat until the
    // skill is at its limit.
    if (steps.empty())
        rules_.erase(rule);
}

bool SkillEvents::take_raised_skills(std::map<std::string, float>& out) {
    if (raised_.empty())
        return false;
    out = raised_;
    raised_.clear();
    return true;
}

void write_skill_events(io::OStream& out, const SkillEvents& events) {
    out.write_int32(skill_events_version);
    io::write_map(out, events.raised_);
    io::write_map(out, events.rules_, io::WriteItem{}, [](io::OStream& stream, const auto& steps) {
        io::write_container(stream, steps, write_skill_event_rule);
    });
}

void read_skill_events(io::IStream& in, SkillEvents& events) {
    int32_t version = 0;
    in.read_int32(version);
    io::read_map(in, events.raised_);
    io::read_map(in, events.rules_, io::ReadItem{}, [](io::IStream& stream, std::list<SkillEventRule>& steps) {
        io::read_list(stream, steps, read_skill_event_rule);
    });
}

} // namespace tarvo::verdel
