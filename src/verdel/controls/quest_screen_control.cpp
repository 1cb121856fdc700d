/*
 * Stacks one info control per quest journal entry and rebuilds the whole stack instead of updating
 * it. An entry control reads the stocks and the show_capacity setting while it is constructed, so
 * a change of either becomes visible through a rebuild. The key handler relies on this order: it
 * flips the setting first and rebuilds afterwards.
 */
#include "verdel/controls/quest_screen_control.h"

#include "vexlo/config/standard_config_values.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

namespace {

const std::string panel_path = "root/quest_screen/quest_screen_control";
constexpr int key_c = 67;

} // namespace

QuestScreenControl::QuestScreenControl(vexlo::Control& parent, Game& game)
    : vexlo::Control(parent, panel_path), game_(&game) {
    rebuild();
}

QuestScreenControl::~QuestScreenControl() = default;

void QuestScreenControl::rebuild() {
    entries_.clear();
    int y = 0;
    for (const auto& [key, entry] : game_->quest_journal().entries()) {
        auto control = std::make_shared<QuestsInfoControl>(*game_, entry.person, entry.title, entry.tasks);
        // Each control starts where the one above it ends: heights 40 and 60 give y = 0 and 40,
        // and a column 100 high.
        control->set_position({0, y});
        y += control->dimensions().height();
        add_child(*control);
        // The shared pointer kept here is what holds the control alive after this loop step.
        entries_.push_back(std::move(control));
    }
    vexlo::VexloPropertyHolder layout(panel_path, true);
    position_ = layout.point_value("position", {0, 0});
    dimensions_ = layout.dimensions_value("dimensions", {0, 0});
    set_position(position_);
    set_dimensions(dimensions_);
    // The column always starts at the top of its frame.
    set_dimensions({dimensions_.width(), y});
    set_position({0, 0});
}

vexlo::AcceptResult QuestScreenControl::accepts_event(const vexlo::events::Event& event) {
    return vexlo::AcceptResult(dynamic_cast<const vexlo::KeyEvent*>(&event) != nullptr);
}

vexlo::ProcessResult QuestScreenControl::process_event(const vexlo::events::Event& event) {
    const auto* press = dynamic_cast<const vexlo::KeyPressEvent*>(&event);
    if (!event.taker() && press && press->key() == key_c) {
        vexlo::UserConfigValue<int>& show_capacity = vexlo::standard_config_values().show_capacity;
        show_capacity.set(show_capacity.value() == 0 ? 1 : 0);
        rebuild();
    }
    // The status panel below may want the key too.
    return vexlo::ProcessResult();
}

} // namespace tarvo::verdel
