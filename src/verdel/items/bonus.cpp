/*
 * Applies product bonuses to the game and finds them by name. The table keeps one prototype of
 * each kind; apply_bonuses takes a clone from it for each known name, and the clone acts through
 * the current farm, doing nothing when there is none.
 */
#include "verdel/items/bonus.h"

#include "verdel/farm/farm.h"
#include "verdel/items/water.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

void AddWaterBonus::apply(Game& game) {
    // Without a current farm there are no barrels to fill.
    const std::shared_ptr<Farm> farm = game.current_farm();
    if (!farm)
        return;
    auto water = std::make_shared<Water>();
    // Asked before filing, so at the limit neither the items nor the barrels' fill change.
    if (water->is_at_limit(game))
        return;
    game.add_item(water);
    farm->water_storage().update_fill();
}

void PourAllBonus::apply(Game& game) {
    if (const std::shared_ptr<Farm> farm = game.current_farm())
        farm->pour_all();
}

void NewProductAllBonus::apply(Game& game) {
    if (const std::shared_ptr<Farm> farm = game.current_farm())
        farm->grow_product_all();
}

// A second bonus of the same name replaces the first.
void BonusTable::add(const Bonus& bonus) { bonuses_[bonus.name()] = bonus.clone(); }

std::shared_ptr<Bonus> BonusTable::find(const std::string& name) const {
    const auto found = bonuses_.find(name);
    return found == bonuses_.end() ? nullptr : found->second->clone();
}

BonusTable make_bonus_table() {
    BonusTable table;
    table.add(PourAllBonus());
    table.add(NewProductAllBonus());
    table.add(AddWaterBonus());
    return table;
}

void apply_bonuses(Game& game, const std::vector<std::string>& names) {
    // A name listed twice is applied twice; "add_water" checks the limit anew each time.
    for (const std::string& name : names)
        if (const std::shared_ptr<Bonus> bonus = game.bonus_table().find(name))
            bonus->apply(game);
}

} // namespace tarvo::verdel
