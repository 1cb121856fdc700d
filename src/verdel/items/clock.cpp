#include "tarvo/properties/value_updater.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/farm.h"
#include "verdel/items/power_up_object.h"

namespace tarvo::verdel {

void Clock::load_action_config() {
    vexlo::VexloPropertyHolder* holder = level_holder();
    if (!holder)
        return;
    holder->float_value("slow_k", 1.0f, properties::make_float_updater(slow_k_));
    holder->float_value("max_activete_time", 1.0f, properties::make_float_updater(max_activete_time_));
}

// A click while the pests are slowed sets the factor and the time anew.
void Clock::perform_action(const math::Point2<int>&) {
    farm()->set_time_factor(slow_k_);
    slow_timer_ = max_activete_time_;
    reload_bug_animations();
}

// The slowing is not saved: after a load the first step restores the factor.
void Clock::update_action(float dt) {
    slow_timer_ -= dt;
    if (farm()->time_factor() == 1.0f || slow_timer_ > 0)
        return;
    slow_timer_ = 0;
    farm()->set_time_factor(1.0f);
    reload_bug_animations();
}

void Clock::reload_bug_animations() const {
    for (const std::shared_ptr<Bug>& bug : farm()->bugs())
        bug->load_animations();
}

} // namespace tarvo::verdel
