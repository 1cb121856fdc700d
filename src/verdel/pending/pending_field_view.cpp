// Plain stand-in bodies until the field view and the hint layer are built.
#include "kavo/graphics/graphics.h"
#include "tarvo/vexlo/gui/string_spot.h"
#include "verdel/controls/field_control.h"
#include "verdel/controls/hint_layer.h"
#include "verdel/farm/heart_progress.h"

namespace tarvo::verdel {

// Links a field to its farm and places a hint layer on top of it as a child control. The field
// joins its parent first, then creates the layer, which joins the field through its own
// constructor. Both controls turn down or ignore everything else: events get a false answer, and
// drawing, updates and hint callbacks have no effect.
FieldControl::FieldControl(vexlo::Control* parent, Farm* farm) : farm_(farm) {
    // A null parent is allowed and leaves the field unattached. When there is one, add_child runs
    // while hint_layer_ is still null, so nothing reached from that call may use the layer.
    if (parent)
        parent->add_child(*this);
    // Passing this field as the parent makes the layer add itself, so a separate add_child call
    // here would add it a second time. The unique_ptr keeps ownership with the field.
    hint_layer_ = std::make_unique<HintLayer>(this, farm);
}
FieldControl::~FieldControl() = default;
void FieldControl::update(float) {}
void FieldControl::show_vegetation_hint(Vegetation*) {}
vexlo::AcceptResult FieldControl::accepts_event(const vexlo::events::Event&) { return vexlo::AcceptResult(false); }
vexlo::ProcessResult FieldControl::process_event(const vexlo::events::Event&) { return vexlo::ProcessResult(false); }
void FieldControl::on_draw(Kavo::Graphics&) {}
// Emptying the caller's list matters even with nothing to report, because pointers left from an
// earlier call would otherwise be taken for current objects.
void FieldControl::collect_visual_objects(std::vector<VisualObject*>& objects) { objects.clear(); }
Kavo::Image* FieldControl::weather_overlay(const std::string&, int) { return nullptr; }
void FieldControl::draw_path(Kavo::Graphics&, const std::list<WayMap::NodeIndex>&) {}

// Impl is created with the farm before the layer joins its parent, so impl_ is already set if
// add_child calls back into the layer.
HintLayer::HintLayer(vexlo::Control* parent, Farm* farm) : impl_(std::make_unique<Impl>(farm)) {
    if (parent)
        parent->add_child(*this);
}
HintLayer::~HintLayer() = default;
void HintLayer::show_vegetation_hint(Vegetation*) {}
void HintLayer::on_draw(Kavo::Graphics&) {}

// Keeps the farm as a plain pointer, which it does not own, and opens one property holder for each
// of the experience, gold and water entries under root/dropped_items.
HintLayer::Impl::Impl(Farm* farm)
    : field_farm_(farm),
      experience_holder_("root/dropped_items/exp", true),
      gold_holder_("root/dropped_items/gold", true),
      water_holder_("root/dropped_items/water", true) {}
HintLayer::Impl::~Impl() = default;
void HintLayer::Impl::show_thirst_bar(Vegetation*) {}
void HintLayer::Impl::show_helper_bar(Helper*) {}
void HintLayer::Impl::add_floating_text(const std::string&, const Kavo::Color&, const std::wstring&,
                                        const math::Point2<int>&) {}
void HintLayer::Impl::show_bonus_with_exp(Vegetation*, const std::wstring&, const Kavo::Color&, int) {}
void HintLayer::Impl::clamp_to_screen(vexlo::StringSpot&) {}
void HintLayer::Impl::draw(Kavo::Graphics&) {}
void HintLayer::Impl::on_update(float) {}
void HintLayer::Impl::on_bug_hit(Bug*, float) {}
void HintLayer::Impl::on_bug_killed(Bug*) {}
void HintLayer::Impl::on_product_appeared(Vegetation*, Product*) {}
void HintLayer::Impl::on_product_gathered(VisualObject*, Product*) {}
void HintLayer::Impl::on_quest_item_gathered(QuestItem*, Game*) {}
void HintLayer::Impl::on_dropped_item_picked(DroppedItem*, Game*) {}
void HintLayer::Impl::on_vegetation_attacked(Vegetation*, float) {}
void HintLayer::Impl::on_vegetation_hungry(Vegetation*) {}
void HintLayer::Impl::on_helper_hungry(Helper*) {}
void HintLayer::Impl::on_vegetation_poured(Vegetation*, bool) {}
void HintLayer::Impl::on_helper_fed(Helper*) {}
void HintLayer::Impl::on_day_time_over() {}
void HintLayer::Impl::on_bug_combo(Bug*, int, float) {}
void HintLayer::Impl::on_no_room(Vegetation*, Product*) {}
void HintLayer::Impl::on_no_water(Vegetation*) {}
void HintLayer::Impl::on_helper_no_water(Helper*) {}
void HintLayer::Impl::on_power_up_activated(Farm*, const math::Point2<int>&) {}
void HintLayer::Impl::on_water_drawn(int, const math::Point2<int>&) {}

} // namespace tarvo::verdel
