// A plant's day: products on a timer, thirst and watering, pests' bites,
// upgrade, degrade and death.
#include <cmath>

#include "tarvo/properties/property_text.h"
#include "vexlo/audio/sounds.h"
#include "vexlo/config/standard_config_values.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/water.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/progress/user.h"

namespace tarvo::verdel {

namespace {

// Compared with a distance already cut toward zero: 24.9 counts as 24 and is near enough, 25 is
// not.
constexpr int pour_distance = 25;
// Has to equal the value that the products' own cursor_at() returns for a product to gather.
constexpr int life_cursor_gather_product = 2;
constexpr int cursor_pour = 5;

// While this is on, water does not run down and a single counted pour completes the upgrade.
bool fast_upgrade() { return vexlo::standard_config_values().debug_fast_upgrade.value(); }

int whole_of(float value) { return static_cast<int>(value + 0.5f); }

// A random time between the two bounds, each scaled and rounded first.
float random_between(int lo, int hi, float factor) {
    // Bounds of 25 and 70 at a factor of 1.5 become 38 and 105; a fraction of 0.5 then gives 71.5,
    // so the result need not be whole.
    const int scaled_lo = whole_of(float(lo) * factor);
    const int scaled_hi = whole_of(float(hi) * factor);
    return properties::random_fraction() * float(scaled_hi - scaled_lo) + float(scaled_lo);
}

bool hint_shown(const Game& game, const std::string& hint) {
    // Without a session or a user the hint counts as not shown.
    const std::shared_ptr<User> user = game.session() ? game.session()->user() : nullptr;
    return user && user->has_shown_hint(hint);
}

// Hands a waiting kind over once.
bool take_pending(std::string& pending, std::string& kind) {
    if (pending.empty())
        return false;
    kind = std::move(pending);
    // A moved-from string may hold anything, so it is cleared to make sure the kind is not handed
    // over twice.
    pending.clear();
    return true;
}

} // namespace

void Vegetation::step(float dt) {
    // The ridge test also covers the uses of ridge_ further down.
    if (dead_ || !ridge_)
        return;
    Game* owner = game();
    // The timer stands still while no node is free, and goes on from the same value once one is.
    if (products_.has_free_node()) {
        product_timer_ -= dt;
        if (product_timer_ <= 0) {
            grow_product();
            // Set after growing, because grow_product() leaves the timer at zero.
            product_timer_ = next_product_delay();
        }
    }
    // pour() leaves exactly 0 to ask for this refill, so the poured event is raised here and not
    // at the moment of pouring.
    if (water_time_ == 0) {
        reset_water();
        if (owner)
            owner->events().vegetation_poured(this, poured_by_player_);
        dried_out_ = false;
    }
    if (!fast_upgrade())
        water_time_ -= dt;
    // This step's water is already taken off, so the hint branch looks one step ahead: with a dt
    // of 0.1 and 0.08 left, another such step would run the plant dry.
    if (water_time_ <= 0) {
        if (degrade_to_vegetation_.empty()) {
            dead_ = true;
            if (owner)
                owner->events().vegetation_died(this);
        } else {
            // The water stays at or below zero, so this is set again at each step until the kind
            // is changed or the plant refilled.
            pending_degrade_ = degrade_to_vegetation_;
            dried_out_ = true;
        }
    } else if (owner && dt >= water_time_ && !hint_shown(*owner, "first_vegetation_dead") &&
               owner->tutorials().is_enabled()) {
        // The first plant to run dry is saved by a hint instead: refilled next step.
        owner->tutorials().queue_hint("farm_location_1", "first_vegetation_dead");
        owner->tutorials().set_position("farm_location_1", "first_vegetation_dead", ridge_->position());
        water_time_ = 0;
    } else if (!thirsty_ && water_time_ < full_water_time_ / 2) {
        // Raised once per watering, when less than half is left: below 30 of 60. The flag keeps
        // the event and the hint from repeating.
        thirsty_ = true;
        if (owner) {
            owner->events().vegetation_hungry(this);
            // A non-null owner was reached through the ridge's farm, so the farm exists here.
            const std::string trigger = "farm_" + ridge_->farm()->location();
            const bool queued = owner->tutorials().queue_hint(trigger, "water");
            owner->tutorials().set_position(trigger, "water", ridge_->position());
            // The plant is tied to the tutorial only if its hint was really queued.
            if (queued)
                owner->set_tutorial_vegetation(this);
        }
    }
    products_.update(dt);
}

void Vegetation::restart() {
    products_.clear();
    product_timer_ = next_product_delay();
    dead_ = false;
    const Game* owner = game();
    // A maximum of 10 with a skill factor of 1.2 starts at 12; without a game the factor is 1.
    life_ = float(owner ? owner->skills_const().factor("vegetation_life") : 1.0) * max_life_;
    reset_water();
}

void Vegetation::reset_water() {
    thirsty_ = false;
    float factor = 1.0f;
    // Skill and weather multiply: a factor above 1 makes the water last longer, one below 1
    // shorter.
    if (Game* owner = game())
        factor = float(owner->skills().factor("hungry")) * owner->weather().hungry_k(ridge_->farm()->weather_kind());
    water_time_ = random_between(hunger_min_, hunger_max_, factor);
    full_water_time_ = water_time_;
}

float Vegetation::next_product_delay() const {
    float factor = 1.0f;
    if (Game* owner = game()) {
        const Skills& skills = owner->skills_const();
        // A general skill, one named after this kind, and the weather multiply together. A total
        // of 0.5 turns bounds of 5 and 25 into 3 and 13.
        factor = float(skills.factor("new_product") * skills.factor("new_product_specific_" + kind_)) *
                 owner->weather().product_k(ridge_->farm()->weather_kind());
    }
    return random_between(min_product_delay_, max_product_delay_, factor);
}

void Vegetation::grow_product() {
    product_timer_ = 0;
    if (kind_ == "idol_tree") {
        Game* owner = game();
        if (!owner)
            return;
        // This kind bears nothing while the inventory holds at least one of these branches. The
        // probe item is created just to find the right inventory and to count by.
        for (const char* branch : {"green_branch_0", "blue_branch_0", "red_branch_0", "yellow_branch_0"}) {
            const InventoryItemPtr probe = owner->item_creator().create_item(branch);
            if (probe && owner->inventory_for(*probe).item_count(*probe) > 0)
                return;
        }
        // It bears only after the "end_day3" mark is set and as long as "mega_fruit" is not.
        if (owner->has_mark("mega_fruit") || !owner->has_mark("end_day3"))
            return;
        products_.grow("");
        return;
    }
    if (after_upgrade_) {
        // Used up by one product; the flag starts true, so a new plant's first product takes this
        // path too.
        after_upgrade_ = false;
        products_.grow(product_after_upgrate_);
    } else {
        products_.grow("");
    }
}

void Vegetation::pour(bool by_player) {
    // Pouring a plant that is not thirsty neither refills it nor counts toward the upgrade.
    if (!thirsty_)
        return;
    vexlo::play_sound("data/sounds/vegetation_pour");
    thirsty_ = false;
    // Zero asks the next step() for a refill, and a full time of zero keeps draw() from tinting
    // until then.
    water_time_ = 0;
    full_water_time_ = 0;
    poured_by_player_ = by_player;
    // With 3 pours left, the third from now brings the upgrade. At 0 or below a pour just waters.
    if (pours_left_ > 0) {
        --pours_left_;
        if (fast_upgrade())
            pours_left_ = 0;
        if (pours_left_ == 0) {
            // A kind with no upgrade name leaves this empty, and take_upgrade_kind() then reports
            // nothing.
            pending_upgrade_ = upgrade_to_vegetation_;
            after_upgrade_ = true;
        }
    }
}

bool Vegetation::click(const math::Point2<int>& point, Ridge& ridge, Game& game) {
    const math::Point2<int> base = shifted(ridge.position(), image_offset_);
    bool used = false;
    Farm* farm = ridge.farm();
    // The capacity is tested first, so nothing is gathered when there is no room. One click may
    // both gather and pour.
    if (farm && farm->product_capacity() > 0 && products_.gather_at(point, base))
        used = true;
    if (thirsty_ && point_distance(point, ridge.position()) < pour_distance) {
        // The temporary Water serves only to pick the inventory to search.
        const InventoryItemPtr water = find_water_item(game.inventory_for(Water()));
        if (water) {
            water->mark_spent();
            game.remove_spent_items();
            pour(true);
            if (farm)
                farm->water_storage().update_fill();
        } else {
            game.events().no_water(this);
        }
        // The click counts as used even when there was no water to pour.
        used = true;
    }
    return used;
}

// Follows the tests of click() without changing anything. Gathering wins over pouring, and a
// thirsty plant with no water at hand gives 0.
int Vegetation::cursor_at(const math::Point2<int>& point, Ridge& ridge, InventoryManager& inventory) const {
    const math::Point2<int> base = shifted(ridge.position(), image_offset_);
    const Farm* farm = ridge.farm();
    if (products_.cursor_at(point, base) == life_cursor_gather_product && farm && farm->product_capacity() > 0)
        return life_cursor_gather_product;
    if (thirsty_ && point_distance(point, ridge.position()) < pour_distance && find_water_item(inventory))
        return cursor_pour;
    return 0;
}

void Vegetation::hit(float damage) {
    Game* owner = game();
    // Taken off before the event is raised, so listeners find the reduced life.
    life_ -= damage;
    if (owner)
        owner->events().vegetation_attacked(this, damage);
    if (life_ > 0)
        return;
    life_ = 0;
    if (degrade_to_vegetation_.empty()) {
        dead_ = true;
    } else {
        pending_degrade_ = degrade_to_vegetation_;
        // The plant is refilled at once, so it does not also run dry while it waits for its lesser
        // kind.
        thirsty_ = false;
        water_time_ = 0;
        reset_water();
    }
    // Raised whether the plant died or is to degrade.
    if (owner)
        owner->events().vegetation_eaten(this);
}

bool Vegetation::take_upgrade_kind(std::string& kind) { return take_pending(pending_upgrade_, kind); }

bool Vegetation::take_degrade_kind(std::string& kind) { return take_pending(pending_degrade_, kind); }

} // namespace tarvo::verdel
