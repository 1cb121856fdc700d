// Plain stand-in bodies until dropped items are built.
#include "verdel/items/dropped_item.h"

namespace tarvo::verdel {

// Lets a dropped item carry a name and a position and nothing more: both prices are 0, the picture
// and the clone are null, and no point counts as a hit.
void DroppedItem::write(io::OStream&) const {}
void DroppedItem::read(io::IStream&) {}
int DroppedItem::buy_price() const { return 0; }
int DroppedItem::sell_price() const { return 0; }
std::shared_ptr<vexlo::BasicSpot> DroppedItem::create_shop_picture() const { return nullptr; }
std::shared_ptr<InventoryItem> DroppedItem::clone() const { return nullptr; }
void DroppedItem::draw(Kavo::Graphics&) {}
void DroppedItem::load_config(const std::string& name) { name_ = name; }
bool DroppedItem::hit_test(const math::Point2<int>&) const { return false; }
// Each point overwrites the last, so adding (10, 20) and then (30, 40) leaves the item at (30,
// 40).
void DroppedItem::add_path_point(const math::Point2<int>& point) { position_ = point; }

} // namespace tarvo::verdel
