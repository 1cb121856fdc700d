/*
 * Wounds the farm's pests on a click and raises their prize factor.
 */
#include "tarvo/properties/property_text.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/farm.h"
#include "verdel/items/power_up_object.h"

namespace tarvo::verdel {

namespace {
// What the neptun leaves of every pest's life.
constexpr float life_kept = 0.1f;
} // namespace

void Neptun::load_action_config() {
    vexlo::VexloPropertyHolder* holder = level_holder();
    if (!holder)
        return;
    holder->int_value("min_damage", 0, properties::make_int_updater(min_damage_));
    holder->int_value("max_damage", 0, properties::make_int_updater(max_damage_));
    holder->float_value("prize_k", 1.0f, properties::make_float_updater(prize_k_));
}

void Neptun::perform_action(const math::Point2<int>&) {
    // One draw serves all pests: with 2 to 6 and a fraction of 0.5, each faces a damage of 4.
    const float damage = float(min_damage_) + properties::random_fraction() * float(max_damage_ - min_damage_);
    if (damage <= 0)
        return;
    for (const std::shared_ptr<Bug>& bug : farm()->bugs()) {
        // Without this a life of 0.05 would give a wound of -0.05. Skipped pests get no prize
        // either.
        if (bug->life() <= life_kept)
            continue;
        // Damage 5 wounds a life of 3 by 2.9 and a life of 8 by the full 5.
        const float wound = damage >= bug->life() ? bug->life() - life_kept : damage;
        bug->hit(wound, 1.0f);
        if (prize_k_ > 0)
            bug->set_prize_k(bug->prize_k() + prize_k_);
    }
}

} // namespace tarvo::verdel
