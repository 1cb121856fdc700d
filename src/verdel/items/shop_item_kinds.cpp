/*
 * Maps an entry's name to a new object of the class that runs it, by comparing the name with four
 * fixed ones.
 */
#include "verdel/items/shop_item_kinds.h"

#include "verdel/items/power_up_shop_item.h"
#include "verdel/items/product_storage_shop_item.h"
#include "verdel/items/ridges_shop_item.h"
#include "verdel/items/water_storage_shop_item.h"
#include "verdel/items/well_shop_item.h"

namespace tarvo::verdel {

std::shared_ptr<ShopItem> make_shop_item_kind(Game& game, const std::string& name) {
    if (name == "well")
        return std::make_shared<WellShopItem>(game);
    if (name == "water_storage")
        return std::make_shared<WaterStorageShopItem>(game);
    if (name == "product_storage")
        return std::make_shared<ProductStorageShopItem>(game);
    if (name == "ridges")
        return std::make_shared<RidgesShopItem>(game);
    // Any other name goes on to the power-up maker, and an empty result from there is passed back
    // unchanged.
    return make_power_up_shop_item(game, name);
}

} // namespace tarvo::verdel
