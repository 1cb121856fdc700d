// Plain stand-in bodies until the plant sell dialog is built.
#include "verdel/controls/sell_shop_vegetation.h"

namespace tarvo::verdel {

// Stand-in: an empty dialog whose buttons never show, so a sale is only cancelled by closing the shop.
SellShopVegetation::SellShopVegetation(Kavo::Image*, std::wstring, std::wstring) {}
SellShopVegetation::~SellShopVegetation() = default;
void SellShopVegetation::set_sell_handler(std::function<void()>) {}
void SellShopVegetation::set_cancel_handler(std::function<void()>) {}

} // namespace tarvo::verdel
