#include "verdel/items/shop_item_kinds.h"

#include "verdel/items/ridges_shop_item.h"

namespace tarvo::verdel {

std::shared_ptr<ShopItem> make_shop_item_kind(Game& game, const std::string& name) {
    if (name == "ridges")
        return std::make_shared<RidgesShopItem>(game);
    return make_pending_shop_item(name);
}

} // namespace tarvo::verdel
