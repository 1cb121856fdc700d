#include "verdel/items/shop_item_kinds.h"

namespace tarvo::verdel {

std::shared_ptr<ShopItem> make_shop_item_kind(Game&, const std::string& name) { return make_pending_shop_item(name); }

} // namespace tarvo::verdel
