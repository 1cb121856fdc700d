// Plain stand-in bodies until the shop items are built.
#include "verdel/items/shop_item.h"

namespace tarvo::verdel {

ShopItemSet make_shop_item_set(Game&) { return {}; }

} // namespace tarvo::verdel
