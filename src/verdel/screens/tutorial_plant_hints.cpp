#include "verdel/screens/tutorial_plant_hints.h"

#include "verdel/farm/farm.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/product.h"
#include "verdel/items/water.h"
#include "verdel/model/game.h"
#include "verdel/progress/tutorial_hint_manager.h"

namespace tarvo::verdel {

namespace {

const std::string water_hint = "water";
const std::string flower_hint = "flower";

// The plant when it still grows on one of the farm's ridges; the pointer
// alone may outlive it, so it is only compared, never followed, until found.
Vegetation* planted(const Farm& farm, const Vegetation* plant) {
    if (!plant)
        return nullptr;
    for (const std::shared_ptr<Ridge>& ridge : farm.ridges())
        if (ridge->vegetation() == plant)
            return ridge->vegetation();
    return nullptr;
}

// A balloon pointing elsewhere than the plant (another one queued the hint's
// point in the same step) would have the player act where nothing answers.
bool can_pour(Game& game, const Vegetation* plant, const math::Point2<int>* pointed) {
    if (!plant || !plant->is_thirsty() || plant->is_dead() || (pointed && *pointed != plant->ridge()->position()))
        return false;
    const Water probe;
    return find_water_item(game.inventory_for(probe)) != nullptr;
}

// A full crate takes no flower, so a pick would never close the balloon.
bool can_gather(Game& game, const Vegetation* plant, const math::Point2<int>* pointed) {
    if (!plant || plant->is_dead() || !plant->has_products())
        return false;
    for (const std::shared_ptr<Product>& product : plant->products().hanging_products())
        if ((!pointed || product->position() == *pointed) && !product->is_at_limit(game))
            return true;
    return false;
}

// The point stored for the hint's balloon, or null without one.
const math::Point2<int>* pointed_at(const TutorialHintManager& hints, const std::string& page,
                                    const std::string& hint, math::Point2<int>& point) {
    return hints.find_position(page, hint, point) ? &point : nullptr;
}

} // namespace

void drop_unreachable_plant_hints(Game& game, const Farm& farm, const std::string& page) {
    TutorialHintManager& hints = game.tutorials();
    const bool water = hints.is_queued(page, water_hint);
    const bool flower = hints.is_queued(page, flower_hint);
    if (!water && !flower)
        return;
    Vegetation* plant = planted(farm, game.tutorial_vegetation());
    if (!plant)
        game.set_tutorial_vegetation(nullptr);
    math::Point2<int> point;
    if (water && !can_pour(game, plant, pointed_at(hints, page, water_hint, point)))
        hints.drop_hint(page, water_hint);
    if (flower && !can_gather(game, plant, pointed_at(hints, page, flower_hint, point)))
        hints.drop_hint(page, flower_hint);
}

} // namespace tarvo::verdel
