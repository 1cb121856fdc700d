#include "platform/crt_random.h"
#include "tarvo/properties/property_text.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/farm.h"
#include "verdel/items/power_up_object.h"

namespace tarvo::verdel {

namespace {
// Seconds from a click to the first called pest, and between two calls.
constexpr float call_interval = 1.0f;
} // namespace

void Horn::load_action_config() {
    vexlo::VexloPropertyHolder* holder = level_holder();
    if (!holder)
        return;
    holder->int_value("min_bugs", 0, properties::make_int_updater(min_bugs_));
    holder->int_value("max_bugs", 0, properties::make_int_updater(max_bugs_));
    holder->float_value("prize_k", 1.0f, properties::make_float_updater(prize_k_));
    holder->value("bugs", "", properties::make_string_updater(bugs_));
}

// A new click replaces the calls still pending; the running timer goes on.
void Horn::perform_action(const math::Point2<int>&) {
    calls_left_ =
        int(properties::random_fraction() * float(max_bugs_ - min_bugs_) + float(min_bugs_) + 0.5f);
}

void Horn::update_action(float dt) {
    if (calls_left_ <= 0)
        return;
    call_timer_ -= dt;
    if (call_timer_ > 0)
        return;
    call_timer_ = call_interval;
    --calls_left_;
    const std::vector<std::string> kinds = properties::split_semicolon_list(bugs_);
    if (kinds.empty())
        return;
    const std::string& kind = kinds[size_t(platform::crt_rand()) % kinds.size()];
    // No free arrival place gives no pest; the call is spent all the same.
    const std::shared_ptr<Bug> bug = farm()->bug_arriver().spawn_bug(kind);
    if (bug && prize_k_ > 0)
        bug->set_prize_k(bug->prize_k() + prize_k_);
}

void Horn::reset_action() { calls_left_ = 0; }

} // namespace tarvo::verdel
