#pragma once
// Game events: what happens on the farm, broadcast by the game's dispatcher
// to its listeners in registration order, each event's sound played first.
// Listeners are owned by whoever made them; they register themselves and
// leave the dispatcher before they are destroyed.
#include <string>
#include <vector>

#include "tarvo/math/point2.h"

namespace tarvo::verdel {

class BouquetOrder;
class Bug;
class DroppedItem;
class Farm;
class Game;
class Helper;
class Product;
class QuestItem;
class Vegetation;
class VisualObject;

class GameEventsListener {
public:
    virtual ~GameEventsListener() = default;

    virtual void on_update(float /*dt*/) {}
    virtual void on_bug_hit(Bug* /*bug*/, float /*damage*/) {}
    virtual void on_bug_killed(Bug* /*bug*/) {}
    virtual void on_product_appeared(Vegetation* /*plant*/, Product* /*product*/) {}
    // The source is the plant or pest the product came from (may be null).
    virtual void on_product_gathered(VisualObject* /*source*/, Product* /*product*/) {}
    virtual void on_quest_item_gathered(QuestItem* /*item*/, Game* /*game*/) {}
    virtual void on_dropped_item_picked(DroppedItem* /*item*/, Game* /*game*/) {}
    virtual void on_vegetation_attacked(Vegetation* /*plant*/, float /*life_taken*/) {}
    virtual void on_vegetation_eaten(Vegetation* /*plant*/) {}
    virtual void on_vegetation_died(Vegetation* /*plant*/) {}
    virtual void on_vegetation_hungry(Vegetation* /*plant*/) {}
    virtual void on_helper_hungry(Helper* /*helper*/) {}
    virtual void on_vegetation_poured(Vegetation* /*plant*/, bool /*by_helper*/) {}
    virtual void on_helper_fed(Helper* /*helper*/) {}
    virtual void on_fast_pour() {}
    virtual void on_fast_gather() {}
    virtual void on_day_ended() {}
    virtual void on_day_time_over() {}
    virtual void on_prepare() {}
    virtual void on_bug_combo(Bug* /*bug*/, int /*hits*/, float /*factor*/) {}
    virtual void on_no_room(Vegetation* /*plant*/, Product* /*product*/) {}
    virtual void on_no_water(Vegetation* /*plant*/) {}
    virtual void on_helper_no_water(Helper* /*helper*/) {}
    virtual void on_power_up_activated(Farm* /*farm*/, const math::Point2<int>& /*position*/) {}
    virtual void on_bouquet_submitted(const BouquetOrder& /*bouquet*/) {}
    virtual void on_goods_sold(int /*money*/) {}
    virtual void on_water_drawn(int /*units*/, const math::Point2<int>& /*fill_position*/) {}
};

class GameEventsDispatcher {
public:
    GameEventsDispatcher() = default;
    GameEventsDispatcher(const GameEventsDispatcher&) = delete;
    GameEventsDispatcher& operator=(const GameEventsDispatcher&) = delete;

    // Appends the listener, moving it to the end when it is already there.
    void add(GameEventsListener* listener);
    // Removes the listener; safe from within a broadcast (the walk skips it).
    void remove(GameEventsListener* listener);
    // The registered listeners in order (none of them null outside a broadcast).
    const std::vector<GameEventsListener*>& listeners() const { return listeners_; }

    void update(float dt);
    void bug_hit(Bug* bug, float damage);
    void bug_killed(Bug* bug);
    void product_appeared(Vegetation* plant, Product* product);
    void product_gathered(VisualObject* source, Product* product);
    void quest_item_gathered(QuestItem* item, Game* game);
    void dropped_item_picked(DroppedItem* item, Game* game);
    void vegetation_attacked(Vegetation* plant, float life_taken);
    void vegetation_eaten(Vegetation* plant);
    void vegetation_died(Vegetation* plant);
    void vegetation_hungry(Vegetation* plant);
    void helper_hungry(Helper* helper);
    void vegetation_poured(Vegetation* plant, bool by_helper);
    void helper_fed(Helper* helper);
    void fast_pour();
    void fast_gather();
    void day_ended();
    void day_time_over();
    void prepare();
    void bug_combo(Bug* bug, int hits, float factor);
    void no_room(Vegetation* plant, Product* product);
    void no_water(Vegetation* plant);
    void helper_no_water(Helper* helper);
    void power_up_activated(Farm* farm, const math::Point2<int>& position);
    void bouquet_submitted(const BouquetOrder& bouquet);
    void goods_sold(int money);
    void water_drawn(int units, const math::Point2<int>& fill_position);

private:
    // Plays the sound (when given), then calls `call` on every listener,
    // those added meanwhile included.
    template <class Call>
    void broadcast(const char* sound, Call&& call);
    void erase_entries(GameEventsListener* listener);

    std::vector<GameEventsListener*> listeners_;
    int broadcast_depth_ = 0;
    bool has_removed_entries_ = false;
};

} // namespace tarvo::verdel
