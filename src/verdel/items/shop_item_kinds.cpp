#include "verdel/items/shop_item_kinds.h"

#include "verdel/items/power_up_shop_item.h"
#include "verdel/items/ridges_shop_item.h"

namespace tarvo::verdel {

std::shared_ptr<ShopItem> make_shop_item_kind(Game& game, const std::string& name) {
    if (name == "ridges")
        return std::make_shared<RidgesShopItem>(game);
    if (std::shared_ptr<ShopItem> power_up = make_power_up_shop_item(game, name))
        return power_up;
    return make_pending_shop_item(name);
}

} // namespace tarvo::verdel
