// Plain stand-in bodies until plant life is built.
#include "verdel/farm/vegetation.h"

namespace tarvo::verdel {

// Keeps a plant unchanged through time, watering and damage. Clicks report false and grow_product
// adds nothing.
void Vegetation::step(float) {}
void Vegetation::restart() {}
void Vegetation::reset_water() {}
float Vegetation::next_product_delay() const { return 0; }
void Vegetation::grow_product() {}
void Vegetation::pour(bool) {}
bool Vegetation::click(const math::Point2<int>&, Ridge&, Game&) { return false; }
int Vegetation::cursor_at(const math::Point2<int>&, Ridge&, InventoryManager&) const { return 0; }
void Vegetation::hit(float) {}
// False leaves the caller's string untouched, so it may be read as a new kind only after true.
bool Vegetation::take_upgrade_kind(std::string&) { return false; }
bool Vegetation::take_degrade_kind(std::string&) { return false; }

} // namespace tarvo::verdel
