/*
 * Passes each game event to the registered listeners in the order of their registration. The event
 * methods share one broadcast(), which plays the event's sound, if it has one, and then calls the
 * matching handler on one listener after another. Handlers may add or remove listeners or raise
 * further events: a depth counter tells erase_entries() whether a walk is running, and the
 * outermost walk tidies the list at its end. The dispatcher stores raw pointers, so a listener has
 * to be removed before it is destroyed.
 */
#include "verdel/model/game_events.h"

#include <algorithm>

#include "vexlo/audio/sounds.h"

namespace tarvo::verdel {

namespace {

// A game registers its medal counters, its skill events and a pest arriver per farm: room for
// them at once rather than growing through every size on the way.
constexpr size_t first_room = 16;

} // namespace

// Entries removed during a broadcast are nulled and dropped once the
// outermost walk ends, so that the walk never steps from a removed entry.
void GameEventsDispatcher::erase_entries(GameEventsListener* listener) {
    // With no walk running the entry can go at once; during one, erasing would shift later entries
    // down and the index in broadcast() would skip a listener.
    if (broadcast_depth_ == 0) {
        std::erase(listeners_, listener);
        return;
    }
    for (GameEventsListener*& entry : listeners_)
        if (entry == listener) {
            // Removing B from A, B, C during A's call leaves A, null, C: C is still called, B is
            // not, and the list becomes A, C after the walk.
            entry = nullptr;
            has_removed_entries_ = true;
        }
}

void GameEventsDispatcher::add(GameEventsListener* listener) {
    // Taking out an earlier entry first keeps a listener registered once and moves it to the end.
    // Added again during a walk, a listener already called is reached a second time in that walk.
    erase_entries(listener);
    if (listeners_.capacity() == 0)
        listeners_.reserve(first_room);
    // This may move the vector's storage in mid-walk, so broadcast() keeps an index and no
    // iterators.
    listeners_.push_back(listener);
}

void GameEventsDispatcher::remove(GameEventsListener* listener) { erase_entries(listener); }

template <class Call>
void GameEventsDispatcher::broadcast(const char* sound, Call&& call) {
    // The sound plays once per event and before the handlers, even with no listeners registered; a
    // null name makes the event silent.
    if (sound)
        vexlo::play_sound(sound);
    // The guard's destructor lowers the count again even if a handler throws.
    ++broadcast_depth_;
    struct EndWalk {
        GameEventsDispatcher& d;
        ~EndWalk() {
            // An event raised inside a handler runs its own walk at depth 2. Its end brings the
            // count to 1 and leaves the null entries alone, since erasing them would shift the
            // list under the outer walk; the fall to 0 drops them.
            if (--d.broadcast_depth_ == 0 && d.has_removed_entries_) {
                std::erase(d.listeners_, nullptr);
                d.has_removed_entries_ = false;
            }
        }
    } end_walk{*this};
    // By index and against the current size: listeners appended by a call are called too.
    for (size_t i = 0; i < listeners_.size(); ++i)
        if (GameEventsListener* listener = listeners_[i])
            call(*listener);
}

namespace {
constexpr const char* bug_hit_sound = "data/sounds/bug_hit";
constexpr const char* bug_die_sound = "data/sounds/bug_die";
constexpr const char* product_appear_sound = "data/sounds/product_appear";
constexpr const char* product_harvest_sound = "data/sounds/product_harvest";
// Shared by vegetation_eaten() and vegetation_died(), which differ only in the handler they call.
constexpr const char* vegetation_die_sound = "data/sounds/vegetation_die";
constexpr const char* hunger_sound = "data/sounds/vegetation_hunger";
constexpr const char* day_end_sound = "data/sounds/day_end";
constexpr const char* no_room_sound = "data/sounds/no_room";
constexpr const char* no_water_sound = "data/sounds/no_water";
} // namespace

void GameEventsDispatcher::update(float dt) {
    broadcast(nullptr, [&](GameEventsListener& l) { l.on_update(dt); });
}
void GameEventsDispatcher::bug_hit(Bug* bug, float damage) {
    broadcast(bug_hit_sound, [&](GameEventsListener& l) { l.on_bug_hit(bug, damage); });
}
void GameEventsDispatcher::bug_killed(Bug* bug) {
    broadcast(bug_die_sound, [&](GameEventsListener& l) { l.on_bug_killed(bug); });
}
void GameEventsDispatcher::product_appeared(Vegetation* plant, Product* product) {
    broadcast(product_appear_sound, [&](GameEventsListener& l) { l.on_product_appeared(plant, product); });
}
void GameEventsDispatcher::product_gathered(VisualObject* source, Product* product) {
    broadcast(product_harvest_sound, [&](GameEventsListener& l) { l.on_product_gathered(source, product); });
}
void GameEventsDispatcher::quest_item_gathered(QuestItem* item, Game* game) {
    broadcast(nullptr, [&](GameEventsListener& l) { l.on_quest_item_gathered(item, game); });
}
void GameEventsDispatcher::dropped_item_picked(DroppedItem* item, Game* game) {
    broadcast(nullptr, [&](GameEventsListener& l) { l.on_dropped_item_picked(item, game); });
}
void GameEventsDispatcher::vegetation_attacked(Vegetation* plant, float life_taken) {
    broadcast(nullptr, [&](GameEventsListener& l) { l.on_vegetation_attacked(plant, life_taken); });
}
void GameEventsDispatcher::vegetation_eaten(Vegetation* plant) {
    broadcast(vegetation_die_sound, [&](GameEventsListener& l) { l.on_vegetation_eaten(plant); });
}
void GameEventsDispatcher::vegetation_died(Vegetation* plant) {
    broadcast(vegetation_die_sound, [&](GameEventsListener& l) { l.on_vegetation_died(plant); });
}
void GameEventsDispatcher::vegetation_hungry(Vegetation* plant) {
    broadcast(hunger_sound, [&](GameEventsListener& l) { l.on_vegetation_hungry(plant); });
}
void GameEventsDispatcher::helper_hungry(Helper* helper) {
    broadcast(hunger_sound, [&](GameEventsListener& l) { l.on_helper_hungry(helper); });
}
void GameEventsDispatcher::vegetation_poured(Vegetation* plant, bool by_helper) {
    broadcast(nullptr, [&](GameEventsListener& l) { l.on_vegetation_poured(plant, by_helper); });
}
void GameEventsDispatcher::helper_fed(Helper* helper) {
    broadcast(nullptr, [&](GameEventsListener& l) { l.on_helper_fed(helper); });
}
void GameEventsDispatcher::fast_pour() {
    broadcast(nullptr, [](GameEventsListener& l) { l.on_fast_pour(); });
}
void GameEventsDispatcher::fast_gather() {
    broadcast(nullptr, [](GameEventsListener& l) { l.on_fast_gather(); });
}
// Silent: the day-end sound belongs to day_time_over(), a separate event.
void GameEventsDispatcher::day_ended() {
    broadcast(nullptr, [](GameEventsListener& l) { l.on_day_ended(); });
}
void GameEventsDispatcher::day_time_over() {
    broadcast(day_end_sound, [](GameEventsListener& l) { l.on_day_time_over(); });
}
void GameEventsDispatcher::prepare() {
    broadcast(nullptr, [](GameEventsListener& l) { l.on_prepare(); });
}
void GameEventsDispatcher::bug_combo(Bug* bug, int hits, float factor) {
    broadcast(nullptr, [&](GameEventsListener& l) { l.on_bug_combo(bug, hits, factor); });
}
void GameEventsDispatcher::no_room(Vegetation* plant, Product* product) {
    broadcast(no_room_sound, [&](GameEventsListener& l) { l.on_no_room(plant, product); });
}
void GameEventsDispatcher::no_water(Vegetation* plant) {
    broadcast(no_water_sound, [&](GameEventsListener& l) { l.on_no_water(plant); });
}
// Sounds the same as no_water(), but its own handler lets listeners tell a helper from a plant.
void GameEventsDispatcher::helper_no_water(Helper* helper) {
    broadcast(no_water_sound, [&](GameEventsListener& l) { l.on_helper_no_water(helper); });
}
void GameEventsDispatcher::power_up_activated(Farm* farm, const math::Point2<int>& position) {
    broadcast(nullptr, [&](GameEventsListener& l) { l.on_power_up_activated(farm, position); });
}
void GameEventsDispatcher::bouquet_submitted(const BouquetOrder& bouquet) {
    broadcast(nullptr, [&](GameEventsListener& l) { l.on_bouquet_submitted(bouquet); });
}
// Only reports the sale; no wallet is changed here.
void GameEventsDispatcher::goods_sold(int money) {
    broadcast(nullptr, [&](GameEventsListener& l) { l.on_goods_sold(money); });
}
void GameEventsDispatcher::water_drawn(int units, const math::Point2<int>& fill_position) {
    broadcast(nullptr, [&](GameEventsListener& l) { l.on_water_drawn(units, fill_position); });
}

} // namespace tarvo::verdel
