// What stands on the field: dynamic obstacles, ridges and plants, the well,
// the power-ups and the switches the quests turn.
#include <algorithm>
#include <vector>

#include "platform/crt_random.h"
#include "vexlo/audio/sounds.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

namespace {

constexpr int power_up_limit = 3;
constexpr int clock_limit = 2;
// The same number as power_up_limit and more than clock_limit, so one remove_item call asks for as
// many items as any of the add functions lets a level reach.
constexpr int power_up_items_removed = 3;

// This and remove_rect_of must see the same position and size for one obstacle, or a rectangle
// stays behind in the way map. An obstacle on the field therefore must not be moved or resized
// between the two calls.
void add_rect_of(WayMap& map, const Obstacle& obstacle) { map.add_rect(obstacle.position(), obstacle.size()); }
void remove_rect_of(WayMap& map, const Obstacle& obstacle) { map.remove_rect(obstacle.position(), obstacle.size()); }

} // namespace

// Dynamic obstacles.

bool Farm::remove_dynamic_obstacle(const std::string& name) {
    // Returns false for an unknown name and for a name stored with a null obstacle alike.
    const auto stored = dynamic_obstacles_.find(name);
    if (stored == dynamic_obstacles_.end() || !stored->second)
        return false;
    const Obstacle& wanted = *stored->second;
    // Equal, not identical: a read farm holds copies of its placed obstacles.
    const auto placed =
        std::find_if(obstacles_.begin(), obstacles_.end(), [&](const auto& obstacle) { return *obstacle == wanted; });
    if (placed == obstacles_.end())
        return false;
    // The rectangle goes first, while the iterator is still valid; erasing the entry invalidates
    // it and may free the obstacle.
    remove_rect_of(way_map_, **placed);
    obstacles_.erase(placed);
    return true;
}

void Farm::place_dynamic_obstacle(const std::string& name) {
    // Removing first keeps a repeated call from adding the obstacle and its rectangle a second
    // time.
    remove_dynamic_obstacle(name);
    const auto stored = dynamic_obstacles_.find(name);
    if (stored == dynamic_obstacles_.end() || !stored->second)
        return;
    obstacles_.push_back(stored->second);
    add_rect_of(way_map_, *stored->second);
}

void Farm::set_dynamic_obstacle(const std::string& name, std::shared_ptr<Obstacle> obstacle) {
    // Must run before the entry is overwritten, because the placed obstacle is found by comparing
    // it with the old stored one. If the new obstacle is null, the old one leaves the field and
    // nothing takes its place.
    const bool placed = remove_dynamic_obstacle(name);
    dynamic_obstacles_[name] = std::move(obstacle);
    if (placed)
        place_dynamic_obstacle(name);
}

std::shared_ptr<Obstacle> Farm::dynamic_obstacle(const std::string& name) const {
    const auto stored = dynamic_obstacles_.find(name);
    return stored == dynamic_obstacles_.end() ? nullptr : stored->second;
}

// Ridges and plants.

void Farm::install(const std::shared_ptr<Ridge>& ridge) {
    // Shared by install_ridge and set_ridges. Putting the ridge into ridges_ and its picture into
    // the way map belong together, as set_ridges later frees a rectangle for each ridge of the
    // list that has a picture.
    ridges_.push_back(ridge);
    if (const Obstacle* picture = ridge->obstacle_const())
        add_rect_of(way_map_, *picture);
}

// Works only for a ridge waiting in uninstalled_ridges_; for any other it returns false with
// nothing changed and no sound.
bool Farm::install_ridge(const std::shared_ptr<Ridge>& ridge) {
    const auto found = std::find(uninstalled_ridges_.begin(), uninstalled_ridges_.end(), ridge);
    if (found == uninstalled_ridges_.end())
        return false;
    vexlo::play_sound("data/sounds/ridge_install");
    install(ridge);
    ridge->set_installed(true);
    // Erased last because the caller may have passed a reference to this very list element, which
    // would be gone for the calls above.
    uninstalled_ridges_.erase(found);
    return true;
}

// Deals all ridges out again among the three lists. With five ridges, installed 3 and for_sale 1,
// three go on the field, one is offered for sale and one is put away.
void Farm::set_ridges(int installed, int for_sale) {
    const size_t total = ridges_.size() + removed_ridges_.size() + uninstalled_ridges_.size();
    // The signs are checked before the casts, since a negative number turned into size_t would
    // become huge. A request for more ridges than exist is refused whole, with no list touched.
    if (installed < 0 || for_sale < 0 || total < size_t(installed) + size_t(for_sale))
        return;
    // The rectangles must be freed while ridges_ still tells which ridges are on the field; after
    // the splices that is lost. The ridges that stay get theirs back through install.
    for (const auto& ridge : ridges_)
        if (const Obstacle* picture = ridge->obstacle_const())
            remove_rect_of(way_map_, *picture);
    std::list<std::shared_ptr<Ridge>> gathered;
    gathered.splice(gathered.end(), ridges_);
    gathered.splice(gathered.end(), removed_ridges_);
    gathered.splice(gathered.end(), uninstalled_ridges_);

    int count = 0;
    // Ridges with plants are taken first, so plants are lost only if more ridges bear them than
    // may stay installed. The iterator moves on by the result of erase or by the increment, not by
    // both.
    for (auto ridge = gathered.begin(); ridge != gathered.end() && count < installed;) {
        if (!(*ridge)->vegetation()) {
            ++ridge;
            continue;
        }
        install(*ridge);
        ++count;
        ridge = gathered.erase(ridge);
    }
    // Fills the remaining places with bare ridges, the earlier field ones before those that were
    // put away or for sale.
    for (; count < installed && !gathered.empty(); ++count) {
        install(gathered.front());
        gathered.pop_front();
    }
    int offered = 0;
    for (const auto& ridge : gathered) {
        // A ridge that leaves the field or stays off it may not keep a plant, whether it is
        // offered for sale or put away.
        if (ridge->vegetation())
            ridge->remove_vegetation();
        if (offered < for_sale) {
            uninstalled_ridges_.push_back(ridge);
            ++offered;
        } else {
            removed_ridges_.push_back(ridge);
        }
    }
    if (game_)
        game_->remove_spent_items();
}

// Puts the plant on a random empty ridge and favours ridges whose veg_name matches it. Returns
// false if the plant is null or no ridge is empty.
bool Farm::plant_vegetation(const std::shared_ptr<Vegetation>& plant) {
    if (!plant)
        return false;
    std::vector<Ridge*> preferred;
    for (const auto& ridge : ridges_) {
        const Vegetation* old = ridge->vegetation();
        // Spent plants are cleared from all field ridges before the draw, so their places count as
        // empty for the new plant.
        if (old && old->is_spent())
            ridge->remove_vegetation();
        preferred.push_back(ridge.get());
    }
    std::vector<Ridge*> any = preferred;
    // Draws without putting back: a ridge that does not fit leaves the candidates, so the loop
    // ends after at most one try per ridge. It empties the vector it is given, hence the copy for
    // the second pass.
    const auto plant_on_drawn = [&](std::vector<Ridge*>& candidates, bool same_kind) {
        while (!candidates.empty()) {
            const size_t drawn = size_t(platform::crt_rand()) % candidates.size();
            Ridge* ridge = candidates[drawn];
            if (!ridge->vegetation() && (!same_kind || ridge->veg_name() == plant->name())) {
                ridge->set_vegetation(plant);
                // Ridge and plant refer to each other, so both sides are set together; after_read
                // restores the plant's side for a loaded farm.
                plant->set_ridge(ridge);
                return true;
            }
            candidates.erase(candidates.begin() + std::ptrdiff_t(drawn));
        }
        return false;
    };
    return plant_on_drawn(preferred, true) || plant_on_drawn(any, false);
}

void Farm::pour_all() {
    for (const auto& ridge : ridges_)
        if (Vegetation* plant = ridge->vegetation())
            plant->pour(false);
}

void Farm::grow_product_all() {
    for (const auto& ridge : ridges_)
        if (Vegetation* plant = ridge->vegetation())
            plant->grow_product();
}

void Farm::disable_buy_vegetation(const std::string& kind) {
    const auto found = std::find(buy_vegetation_set_.begin(), buy_vegetation_set_.end(), kind);
    if (found != buy_vegetation_set_.end())
        buy_vegetation_set_.erase(found);
}

void Farm::enable_buy_vegetation(const std::string& kind) {
    // Taking the kind out first keeps it from being listed twice; a kind already enabled moves to
    // the end of the list.
    disable_buy_vegetation(kind);
    buy_vegetation_set_.push_back(kind);
}

// The well.

void Farm::add_well() {
    if (well_control_ || well_obstacle_name_.empty() || !game_)
        return;
    if (const InventoryItemPtr well = game_->item_creator().create_item(well_obstacle_name_))
        game_->add_item(well);
}

void Farm::add_well_control(const std::string& pail_name, int delay, int fill_time, int water_capacity,
                            int pail_height) {
    // Replaces an earlier control, so calling this with other values upgrades the well, and each
    // call raises the level by one.
    well_control_ = std::make_unique<WellControl>(this, pail_name, delay, fill_time, water_capacity, pail_height);
    ++well_level_;
    // A well bought while the game screen is up shows at once.
    show_well_control();
}

void Farm::show_well_control() {
    // On the field view, while the game screen is up.
    if (well_control_ && field_control_)
        well_control_->show_in(field_control_.get(), "root/game_screen/well_ctrl/" + well_control_->name());
}

void Farm::remove_well() {
    if (well_obstacle_name_.empty() || pail_obstacle_name_.empty() || !well_control_ || !game_)
        return;
    // The item is created before anything is taken down, so a failure here leaves the well
    // complete.
    const InventoryItemPtr well = game_->item_creator().create_item(well_obstacle_name_);
    if (!well)
        return;
    well_control_.reset();
    game_->remove_item(*well, 1);
    remove_dynamic_obstacle(well_obstacle_name_);
    remove_dynamic_obstacle(pail_obstacle_name_);
}

// Switching buying off also takes away a well that stands; switching it on does not bring one
// back.
void Farm::set_buy_well_enabled(bool enabled) {
    buy_well_enabled_ = enabled;
    if (!enabled)
        remove_well();
}

// Power-ups.

template <class PowerUp>
void Farm::add_power_up(const PowerUp& power_up, const char* item_name, int limit) {
    // At the limit nothing is added. The level itself is not raised here, only the item is handed
    // to the game.
    if (power_up.level() >= limit || !game_)
        return;
    if (const InventoryItemPtr item = game_->item_creator().create_item(item_name))
        game_->add_item(item);
}

template <class PowerUp>
void Farm::remove_power_up(PowerUp& power_up, const char* item_name) {
    if (!game_)
        return;
    // Needed to tell the game what to remove, and made first so that a failure leaves the
    // power-up, its obstacle and its level as they were.
    const InventoryItemPtr item = game_->item_creator().create_item(item_name);
    if (!item)
        return;
    game_->remove_item(*item, power_up_items_removed);
    remove_dynamic_obstacle(item_name);
    // The level has to be zero before load_level runs, since that call works from the level just
    // set.
    power_up.set_level(0);
    power_up.load_level();
}

void Farm::add_owl() { add_power_up(owl_, "owl", power_up_limit); }
void Farm::add_neptun() { add_power_up(neptun_, "neptun", power_up_limit); }
void Farm::add_altar() { add_power_up(altar_, "altar", power_up_limit); }
void Farm::add_horn() { add_power_up(horn_, "horn", power_up_limit); }
void Farm::add_clock() { add_power_up(clock_, "clock", clock_limit); }
void Farm::remove_owl() { remove_power_up(owl_, "owl"); }
void Farm::remove_altar() { remove_power_up(altar_, "altar"); }
void Farm::remove_horn() { remove_power_up(horn_, "horn"); }
void Farm::remove_neptun() { remove_power_up(neptun_, "neptun"); }
void Farm::remove_clock() { remove_power_up(clock_, "clock"); }

} // namespace tarvo::verdel
