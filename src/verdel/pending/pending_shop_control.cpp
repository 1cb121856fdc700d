// Plain stand-in bodies until the farm shop panel is built.
#include "verdel/controls/shop_control.h"

namespace tarvo::verdel {

// Stand-in: the panel shows no popup yet, so opening an entry does nothing.
void ShopControl::show_item_popup(ShopItem&, const math::Point2<int>&) {}

} // namespace tarvo::verdel
