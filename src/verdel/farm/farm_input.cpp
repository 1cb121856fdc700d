// The player's mouse on the field: a click, the cursor kind under the
// mouse, the whistle for the helper, and the pests the arrival adds.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/message_box.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/flying_product.h"
#include "verdel/farm/helper.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/bonus.h"
#include "verdel/items/dropped_item.h"
#include "verdel/items/product.h"
#include "verdel/items/quest_item.h"
#include "verdel/items/water.h"
#include "verdel/items/weapon.h"
#include "verdel/model/game.h"
#include "verdel/progress/medal_managers.h"
#include "verdel/progress/user.h"

namespace tarvo::verdel {

namespace {

constexpr int gather_cursor = 2;
constexpr int select_helper_cursor = 4;
constexpr int attack_cursor = 6;
constexpr int helper_pour_cursor = 10;
// The side of the square a pest's target marker covers.
constexpr int target_side = 25;

// The integer part of the distance between two points.
int length(const math::Point2<int>& a, const math::Point2<int>& b) {
    // Widened before the subtraction, so coordinates far apart do not overflow int. Offsets of 3
    // and 4 give 5, while offsets of 1 and 1 give 1, the fraction being cut off.
    const int64_t dx = int64_t(a.x()) - b.x();
    const int64_t dy = int64_t(a.y()) - b.y();
    return static_cast<int>(std::sqrt(double(dx * dx + dy * dy)));
}

// Half-open: the left and top edges are inside, the right and bottom ones not.
bool square_contains(int left, int top, int side, const math::Point2<int>& point) {
    return point.x() >= left && point.x() < left + side && point.y() >= top && point.y() < top + side;
}

// The square is centred on the rounded position with sides of twice the click radius. A pest at
// (100, 100) with radius 10 is hit from 90 to 109 on both axes.
bool in_click_square(const Bug& bug, const math::Point2<int>& point) {
    const math::Point2<int> at = round_to_point(bug.position());
    const int r = bug.click_radius();
    return square_contains(at.x() - r, at.y() - r, 2 * r, point);
}

// A pest without a target counts as hit on target wherever it is clicked. Otherwise the marker's
// square starts at the top-left corner of the click square, shifted by the offset: position 100,
// radius 10 and offset 4 make it run from 94 to 118 on that axis.
bool hits_target(const Bug& bug, const math::Point2<int>& point) {
    if (!bug.has_target())
        return true;
    const math::Point2<int> at = round_to_point(bug.position());
    const int r = bug.click_radius();
    const math::Point2<int>& offset = bug.target_offset();
    return square_contains(at.x() - r + offset.x(), at.y() - r + offset.y(), target_side, point);
}

// A flying product whose product is null is out of reach, which lets callers use the product once
// this has returned true.
bool within_pick_radius(const FlyingProduct& flying, const math::Point2<int>& point) {
    Product* product = flying.product().get();
    return product && length(round_to_point(flying.position()), point) < product->node_radius(product->name());
}

// Compares squares and so needs no root. The test is strict: a point exactly on the circle is
// outside.
bool within_helper_reach(const Helper& helper, const math::Point2<int>& point) {
    const float dx = helper.position().x() - float(point.x());
    const float dy = helper.position().y() - float(point.y());
    const float radius = float(helper.click_radius());
    return radius * radius > dx * dx + dy * dy;
}

} // namespace

// Offers one click to everything on the field in turn, so several things may react to it. The one
// exception is the helper, who gets no click that hit a pest. With manual work switched off,
// plants, flying products and pests are left out.
void Farm::click(const math::Point2<int>& point) {
    // The click handlers called below use game_ without checking it, so this test covers them all.
    if (!game_)
        return;
    TargetClicksMedalManager* medal = game_->target_clicks_medal_manager();
    // Every click opened here must be closed by end_click below, with a useful click noted in
    // between. The manager may be null, and the field then reacts just the same.
    if (medal)
        medal->begin_click();
    bool useful = false;
    bool bug_hit = false;
    if (manual_work_enabled_) {
        // The compound assignment evaluates its right side even if useful is already true, so no
        // handler is skipped. A logical or would stop at the first success.
        useful |= click_plants(point);
        useful |= pick_flying_products(point);
    }
    useful |= pick_quest_items(point);
    useful |= pick_prizes(point);
    if (manual_work_enabled_ && !bugs_.empty())
        bug_hit = hit_bugs(point);
    if (!bug_hit)
        useful |= click_helper(point);
    useful |= bug_hit;
    useful |= click_power_ups(point);
    if (!medal)
        return;
    if (useful)
        medal->note_useful_click();
    medal->end_click();
}

// Each plant sees the click, even after another has acted on it.
bool Farm::click_plants(const math::Point2<int>& point) {
    bool acted = false;
    for (const auto& ridge : ridges_)
        if (Vegetation* plant = ridge->vegetation())
            acted |= plant->click(point, *ridge, *game_);
    return acted;
}

bool Farm::pick_flying_products(const math::Point2<int>& point) {
    bool picked = false;
    for (auto flying = flying_products_.begin(); flying != flying_products_.end();) {
        // A copy of the pointer keeps the product alive while the flying entry is released and
        // erased.
        const std::shared_ptr<Product> product = (*flying)->product();
        // The radius test has to come first: it fails for a null product, so is_at_limit is not
        // called on one. A product at its limit stays in the air and can be picked later.
        if (!within_pick_radius(**flying, point) || product->is_at_limit(*game_)) {
            ++flying;
            continue;
        }
        // Holds the flying product through the calls below, even if a listener drops it from the
        // list; its address is also what the search afterwards looks for.
        const std::shared_ptr<FlyingProduct> taken = *flying;
        product->set_claimed(true);
        game_->add_experience(product->experience());
        game_->events().product_gathered(taken->source(), product.get());
        game_->add_item(product);
        apply_bonuses(*game_, product->bonuses());
        release_flying_product(*taken);
        // The listeners may have changed the list: find the product again.
        const auto found = std::find(flying_products_.begin(), flying_products_.end(), taken);
        // If the entry is already gone, its iterator can't be trusted, so the walk starts again
        // from the first product.
        flying = found != flying_products_.end() ? flying_products_.erase(found) : flying_products_.begin();
        picked = true;
    }
    return picked;
}

bool Farm::pick_quest_items(const math::Point2<int>& point) {
    bool picked = false;
    for (auto entry = dropped_quest_items_.begin(); entry != dropped_quest_items_.end();) {
        // Mark and item are copied out of the entry, so both stay usable after it has been erased.
        const auto [mark, item] = *entry;
        if (length(item->position(), point) >= item->pick_radius()) {
            ++entry;
            continue;
        }
        game_->events().quest_item_gathered(item.get(), game_);
        game_->add_item(item);
        way_map_.remove_mark(mark);
        dropped_quest_items_.erase(mark);
        // Finds the next entry by key, not by the old iterator, which the erase has invalidated.
        // With marks 2, 5 and 9, picking 5 goes on at 9, also if listeners changed the map in the
        // meantime.
        entry = dropped_quest_items_.upper_bound(mark);
        picked = true;
    }
    return picked;
}

bool Farm::pick_prizes(const math::Point2<int>& point) {
    // Until the prize tutorial has been shown, prizes stay where they are.
    const std::shared_ptr<User> player = this->player();
    if (!player || !player->has_shown_hint("prize_tutorial"))
        return false;
    bool picked = false;
    for (auto entry = dropped_items_.begin(); entry != dropped_items_.end();) {
        const auto [mark, item] = *entry;
        // A prize can be picked through its radius or through its own hit test, whereas a quest
        // item has only the radius.
        if (length(item->position(), point) >= item->pick_radius() && !item->hit_test(point)) {
            ++entry;
            continue;
        }
        // The prize is handed to the listeners of this event; unlike quest items, it is not added
        // to the game here.
        game_->events().dropped_item_picked(item.get(), game_);
        way_map_.remove_mark(mark);
        dropped_items_.erase(mark);
        entry = dropped_items_.upper_bound(mark);
        picked = true;
    }
    return picked;
}

bool Farm::hit_bugs(const math::Point2<int>& point) {
    bool hit = false;
    // Each pest under the point is hit, so one click on overlapping pests counts several times for
    // the combo. The walk holds an iterator into bugs_, so nothing called from hit_bug may erase
    // the pest being hit.
    for (const auto& bug : bugs_) {
        if (!in_click_square(*bug, point))
            continue;
        hit_bug(*bug, point);
        hit = true;
    }
    return hit;
}

// Updates the combo, then deals the damage. A click on the target raises the count; one beside it
// resets the count but still hurts the pest, with factor 1. Both restart the combo timer.
void Farm::hit_bug(Bug& bug, const math::Point2<int>& point) {
    float factor = 1.0f;
    if (hits_target(bug, point)) {
        bug.place_target();
        ++combo_count_;
        combo_timer_ = combo_time_;
        // The last entry that fits wins, so the table has to be ordered by rising hits. With 3
        // hits for 1.5 and 5 hits for 2, a count of 4 gives 1.5 and a count of 5 gives 2. Below
        // the first entry the factor stays 1.
        for (const Game::Combo& combo : game_->combos())
            if (combo.hits <= combo_count_)
                factor = combo.damage;
        game_->events().bug_combo(&bug, combo_count_, factor);
    } else {
        bug.hide_target();
        combo_count_ = 0;
        combo_timer_ = combo_time_;
    }
    // A pest already dead (two clicks before the step takes it away) dies once.
    const bool was_alive = bug.life() > 0;
    // The factor is passed on separately; attack_damage covers only skills and weapon.
    bug.hit(attack_damage(bug), factor);
    if (was_alive && bug.is_dead()) {
        game_->events().bug_killed(&bug);
        game_->add_experience(bug.exp());
    }
}

bool Farm::click_helper(const math::Point2<int>& point) {
    Helper* helper = game_->helper();
    if (!helper)
        return false;
    bool acted = false;
    if (helper->can_hurry() && within_helper_reach(*helper, point)) {
        helper->hurry();
        acted = true;
    }
    // Tested apart from the hurry above, so a single click may both hurry and feed the helper.
    if (helper->hunger_warned() && within_helper_reach(*helper, point)) {
        const InventoryItemPtr water = find_water_item(game_->inventory_for(Water()));
        if (!water) {
            game_->events().helper_no_water(helper);
        } else {
            // The water is marked and removed before the helper is fed, and the storage picture is
            // updated last so that it shows the amount left.
            water->mark_spent();
            game_->remove_spent_items();
            helper->feed();
            water_storage_.update_fill();
        }
        // A click on a hungry helper counts as useful even if there was no water to give.
        acted = true;
    }
    return acted;
}

bool Farm::click_power_ups(const math::Point2<int>& point) {
    // Level and hit test come first, so click is called only on a power-up that the player owns
    // and has pointed at.
    bool acted = owl_.level() > 0 && owl_.hit_test(point) && owl_.click(point);
    for (PowerUpObject* power_up : power_ups_after_owl())
        acted |= power_up->level() > 0 && power_up->hit_test(point) && power_up->click(point);
    return acted;
}

// Asks the things on the field in a fixed order and returns the cursor of the first that answers,
// or 0 if none does. The order decides which cursor wins where things overlap: plants come before
// items on the ground, those before pests, and the helper and the power-ups come last.
int Farm::cursor_kind_at(const math::Point2<int>& point) {
    if (manual_work_enabled_ && game_) {
        // Walked from the back, so of two overlapping ridges the later one in the list decides. A
        // plant that returns 0 lets the search go on.
        for (auto ridge = ridges_.rbegin(); ridge != ridges_.rend(); ++ridge) {
            Vegetation* plant = (*ridge)->vegetation();
            if (!plant)
                continue;
            if (const int kind = plant->cursor_at(point, **ridge, game_->inventory_for(*plant)))
                return kind;
        }
    }
    if (manual_work_enabled_)
        for (const auto& flying : flying_products_)
            if (within_pick_radius(*flying, point))
                return gather_cursor;
    for (const auto& [mark, item] : dropped_quest_items_)
        if (length(item->position(), point) < item->pick_radius())
            return gather_cursor;
    for (const auto& [mark, item] : dropped_items_)
        if (length(item->position(), point) < item->pick_radius())
            return gather_cursor;
    if (manual_work_enabled_) {
        for (auto bug = bugs_.rbegin(); bug != bugs_.rend(); ++bug) {
            if (!in_click_square(**bug, point))
                continue;
            // The first time the mouse rests on a pest, this query also starts the tutorial. The
            // flag is set beforehand, so later calls do not start it again.
            if (!bug_tutorial_shown_) {
                bug_tutorial_shown_ = true;
                (*bug)->show_tutorial();
            }
            return attack_cursor;
        }
    }
    if (const Helper* helper = game_ ? game_->helper() : nullptr) {
        if (helper->can_hurry() && within_helper_reach(*helper, point))
            return select_helper_cursor;
        if (helper->hunger_warned() && within_helper_reach(*helper, point))
            return helper_pour_cursor;
    }
    if (owl_.level() > 0 && owl_.hit_test(point))
        return owl_.hover_cursor();
    for (PowerUpObject* power_up : power_ups_after_owl())
        if (power_up->level() > 0 && power_up->hit_test(point))
            return power_up->hover_cursor();
    return 0;
}

// May be called at any time: without a game, without a helper or when the helper cannot whistle,
// it does nothing.
void Farm::call_helper() {
    Helper* helper = game_ ? game_->helper() : nullptr;
    if (helper && helper->can_whistle())
        helper->whistle();
}

float Farm::attack_damage(const Bug& bug) const {
    const Skills& skills = game_->skills_const();
    // Without a weapon the damage is a plain weapon's.
    const float weapon_attack = game_->weapon() ? game_->weapon()->attack() : 1.0f;
    // The three factors multiply: 1.2 for attack, 1.5 for this kind of pest and a weapon of 2 make
    // 3.6. The second skill's name is built from the pest's kind, so a new kind uses a skill name
    // of its own.
    return skills.factor("attack") * skills.factor("attack_specific_" + bug.kind()) * weapon_attack;
}

// The pest enters bugs_ only after init has succeeded, so the list holds no half-built one. On
// failure the player sees a message and the caller gets null, which it has to check.
std::shared_ptr<Bug> Farm::add_bug(const std::string& kind, const math::Point2<int>& point) {
    auto bug = std::make_shared<Bug>(kind, math::Vector2<float>(float(point.x()), float(point.y())), this);
    try {
        bug->init();
    } catch (...) {
        platform::message_box("Can't init bug: " + kind, "Error", platform::MB_OK | platform::MB_ICONINFORMATION);
        return nullptr;
    }
    bugs_.push_back(bug);
    return bug;
}

// A pest not in the list is ignored. Erasing drops the list's reference and may destroy the pest,
// so the caller should not use the pointer afterwards unless it holds a reference of its own.
void Farm::remove_bug(Bug* bug) {
    const auto found =
        std::find_if(bugs_.begin(), bugs_.end(), [bug](const std::shared_ptr<Bug>& entry) { return entry.get() == bug; });
    if (found != bugs_.end())
        bugs_.erase(found);
}

} // namespace tarvo::verdel
