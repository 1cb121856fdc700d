// What dying pests and the altar throw onto the field, and the particle
// effects that fly products, water and prizes to their counters.
#include <algorithm>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "platform/crt_random.h"
#include "tarvo/properties/property_text.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/farm/effects_object.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/flying_product.h"
#include "verdel/items/dropped_item.h"
#include "verdel/items/quest_item.h"
#include "verdel/model/controller.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

namespace {

// Pests throw their drops at most this many cells away.
constexpr int drop_range = 3;

math::Vector2<float> as_vector(const math::Point2<int>& point) { return {float(point.x()), float(point.y())}; }

// Guards the fly_* functions: without an application object or 3D acceleration they return before
// any effect object is made. The null test comes first because gKavoApp is dereferenced right
// after it.
bool effects_shown() { return Kavo::gKavoApp && Kavo::gKavoApp->Is3DAccelerated(); }

// A category the inventory doesn't have counts as zero, so the storage effects then aim at the
// level that storage_effect_target gives for an empty store.
int category_count(InventoryManager& inventory, const char* type_key) {
    const InventoryCategory* category = inventory.find_category(type_key);
    return category ? category->total_count() : 0;
}

// Whether the prize may drop on the difficulty: its "difficults" is empty or names it.
bool may_drop_on(const std::string& prize, const std::string& difficulty) {
    vexlo::VexloPropertyHolder holder("root/dropped_items/" + prize, true);
    const std::string difficults = holder.value("difficults", "");
    if (difficults.empty())
        return true;
    const std::vector<std::string> names = properties::split_semicolon_list(difficults);
    // Names are compared whole and case matters, so an entry must be spelled exactly as
    // difficult_name returns it.
    return std::find(names.begin(), names.end(), difficulty) != names.end();
}

// Where a drop thrown from the point lands: the top-left pixel of a free cell near it.
std::optional<math::Point2<int>> landing_point(const WayMap& way_map, const math::Point2<int>& from, int radius) {
    WayMap::NodeIndex cell;
    if (!random_free_cell_near(cell, way_map, from, radius, drop_range))
        return std::nullopt;
    return way_map.cell_position(cell.column, cell.row);
}

} // namespace

// Collects the free cells of the square that reaches range cells to each side of the centre, then
// draws one at random. With range 3 that is 7 by 7, so up to 49 cells are tested. When it returns
// false, out has not been written and must not be used.
bool random_free_cell_near(WayMap::NodeIndex& out, const WayMap& way_map, const math::Point2<int>& at, int size,
                           int range) {
    const WayMap::NodeIndex centre = way_map.cell_at(at.x(), at.y());
    std::vector<WayMap::NodeIndex> candidates;
    for (int column = centre.column - range; column <= centre.column + range; ++column)
        for (int row = centre.row - range; row <= centre.row + range; ++row)
            if (way_map.is_area_free(column, row, size))
                candidates.push_back({column, row});
    while (!candidates.empty()) {
        // The loop condition keeps the list non-empty here, so the modulo never divides by zero.
        const size_t k = size_t(platform::crt_rand()) % candidates.size();
        if (way_map.is_area_free(candidates[k].column, candidates[k].row, size)) {
            out = candidates[k];
            return true;
        }
        candidates.erase(candidates.begin() + std::ptrdiff_t(k));
    }
    return false;
}

// Finds the storage level that the count-th item belongs to, by taking the capacities off the
// count from level 0 upwards until no more than bound is left. With capacities 10 and 20, a count
// of 15 and bound 0, level 0 leaves 5 and level 1 leaves -15, so level 1 is chosen. The result is
// empty when the storage has no levels.
std::optional<math::Point2<int>> storage_effect_target(const Storage& storage, int count, int bound) {
    const int levels = storage.levels_count();
    if (levels == 0)
        return std::nullopt;
    // The last level stands when the loop finds none, which happens when the count exceeds the
    // summed capacities by more than bound.
    int level = levels - 1;
    for (int i = 0; i < levels; ++i) {
        count -= storage.level_capacity(i);
        if (count <= bound) {
            level = i;
            break;
        }
    }
    const math::Point2<int>& position = storage.level_position(level);
    // The point is halfway across the storage's last picture and at the level's own height; the
    // picture's height plays no part.
    return math::Point2<int>(position.x() + storage.last_picture_size().width() / 2, position.y());
}

void Farm::add_flying_product(std::shared_ptr<FlyingProduct> product) {
    flying_products_.push_back(std::move(product));
}

// Handles each name on its own: one the game does not need, or one with no free cell near the
// point, is passed over and the rest still drop.
void Farm::drop_quest_items(const std::vector<std::string>& names, const math::Point2<int>& from) {
    for (const std::string& name : names) {
        if (!game_ || !game_->needs_quest_item(name))
            continue;
        auto item = std::make_shared<QuestItem>();
        item->set_name(name);
        if (const auto target = landing_point(way_map_, from, item->pick_radius())) {
            controllers_.add(std::make_shared<DropBugItemController>(from, *target, item));
            // The mark returned by the way map is the key of the entry. pick_quest_items needs
            // that same number to free the spot when the item is gathered, so the two must be
            // stored together.
            dropped_quest_items_[way_map_.add_mark(*target, item->pick_radius())] = item;
        }
    }
}

// Draws one table row by weight, then one prize from that row's names which the difficulty allows.
// Take a row without names and prize_k 3, a row with names and prize_k 1, and the argument prize_k
// 2: the weights are 3 and 2, the total is 5. A fraction of 0.5 gives r 2.5 and hits the nameless
// row, so nothing drops; 0.7 gives 3.5 and hits the other.
void Farm::drop_bug_prizes(float prize_k, const math::Point2<int>& from, bool guaranteed) {
    const auto weight = [prize_k](const PrizeEntry& entry) {
        // A row without names is the chance of no drop. It is left unscaled, so a larger prize_k
        // raises the share of the rows that do hold prizes.
        return entry.prizes.empty() ? entry.prize_k : prize_k * entry.prize_k;
    };
    float r = properties::random_fraction();
    float total = 0;
    for (const PrizeEntry& entry : prizes_)
        total += weight(entry);
    r = total * r;
    bool found = false;
    float sum = 0;
    for (const PrizeEntry& entry : prizes_) {
        const float w = weight(entry);
        // The interval is half-open, so a row of weight zero cannot be hit and a value on a border
        // belongs to the later row. If all the weights are zero, found stays false.
        if (sum <= r && r < sum + w) {
            prize_names_ = properties::split_semicolon_list(entry.prizes);
            found = true;
            break;
        }
        sum += w;
    }
    if (guaranteed) {
        // Every name of the table, so that the drop never comes out empty.
        prize_names_.clear();
        for (const PrizeEntry& entry : prizes_)
            for (std::string& name : properties::split_semicolon_list(entry.prizes))
                prize_names_.push_back(std::move(name));
        found = true;
    }
    if (!found)
        return;
    // The draw erases from a copy, so the member prize_names_ keeps the full list of the row.
    std::vector<std::string> candidates = prize_names_;
    const std::string difficulty = difficult_name(game_ ? game_->difficulty() : 0);
    std::string chosen;
    while (!candidates.empty()) {
        const size_t k = size_t(platform::crt_rand()) % candidates.size();
        // A barred name is thrown out and the draw repeated, so the choice is even among the names
        // the difficulty allows.
        if (may_drop_on(candidates[k], difficulty)) {
            chosen = candidates[k];
            break;
        }
        candidates.erase(candidates.begin() + std::ptrdiff_t(k));
    }
    // Reached with an empty name when the drawn row holds no names or when the difficulty bars all
    // of them.
    if (chosen.empty())
        return;
    auto item = std::make_shared<DroppedItem>();
    item->load_config(chosen);
    const auto target = landing_point(way_map_, from, item->pick_radius());
    if (!target)
        return;
    controllers_.add(std::make_shared<DropBugPrizeController>(from, *target, item));
    dropped_items_[way_map_.add_mark(*target, item->pick_radius())] = item;
    // Set only once the prize has really been placed; the earlier returns leave it as it was.
    prize_dropped_ = true;
}

// The prize appears where it is asked for: start and target of the controller are the same point
// and no free cell is searched, unlike the drops of pests. An empty name from the altar means no
// prize this time.
void Farm::drop_altar_prize(const math::Point2<int>& at) {
    const std::string name = altar_.random_drop_item();
    if (name.empty())
        return;
    auto item = std::make_shared<DroppedItem>();
    item->load_config(name);
    item->set_flag(true);
    controllers_.add(std::make_shared<DropBugPrizeController>(at, at, item));
    dropped_items_[way_map_.add_mark(at, item->pick_radius())] = item;
}

// Builds the effect and hands it to effects_. With an empty image set_particle_image is not
// called, which is how the water effects use it.
void Farm::fly_effect(const char* kind, const std::string& image, const math::Vector2<float>& from,
                      const math::Vector2<float>& to) {
    auto effect = std::make_shared<EffectsObject>(kind);
    if (!image.empty())
        effect->set_particle_image(image);
    effect->set_path(from, to);
    effects_.push_back(std::move(effect));
}

void Farm::fly_product_effect(const math::Vector2<float>& from, const std::string& image) {
    if (!effects_shown())
        return;
    if (const auto target = storage_effect_target(product_storage_, category_count(inventory_, "product"), 0))
        fly_effect("product", image, from, as_vector(*target));
}

void Farm::fly_water_effect(const math::Vector2<float>& from) {
    if (!effects_shown())
        return;
    if (const auto target = storage_effect_target(water_storage_, category_count(inventory_, "water"), 0))
        fly_effect("water", {}, from, as_vector(*target));
}

void Farm::fly_water_effect_from_storage(const math::Vector2<float>& to) {
    if (!effects_shown())
        return;
    // The bound is 1 here and 0 for water flying in. With a first level of 10 and a count of 11,
    // one unit is left over: bound 1 still picks the first level as the source, where bound 0
    // would move on to the second.
    if (const auto source = storage_effect_target(water_storage_, category_count(inventory_, "water"), 1))
        fly_effect("water", {}, as_vector(*source), to);
}

void Farm::fly_prize_effect_to_counter(const math::Vector2<float>& from, const std::string& image) {
    if (effects_shown() && stat_control_)
        fly_effect("prizes", image, from, as_vector(stat_control_->counter_position()));
}

void Farm::fly_prize_effect_to_item(const math::Vector2<float>& from, const std::string& image) {
    if (effects_shown() && stat_control_)
        fly_effect("prizes", image, from, as_vector(stat_control_->item_target_point()));
}

} // namespace tarvo::verdel
