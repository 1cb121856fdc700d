// Plain stand-in bodies until products are built.
#include "verdel/items/product.h"

namespace tarvo::verdel {

// Lets a product carry a name, with prices of 0, no picture or clone, and no limit reached.
void Product::write(io::OStream&) const {}
void Product::read(io::IStream&) {}
int Product::buy_price() const { return 0; }
int Product::sell_price() const { return 0; }
std::shared_ptr<vexlo::BasicSpot> Product::create_shop_picture() const { return nullptr; }
std::shared_ptr<InventoryItem> Product::clone() const { return nullptr; }
bool Product::is_at_limit(Game&) const { return false; }
void Product::set_name(const std::string& name) { name_ = name; }
// The radius is 25 for every argument, since the string is ignored.
int Product::pick_radius(const std::string&) const { return 25; }

} // namespace tarvo::verdel
