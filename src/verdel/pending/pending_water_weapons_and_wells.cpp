// Plain stand-in bodies until water, weapons and wells are built.
#include "verdel/items/water.h"
#include "verdel/items/weapon.h"

namespace tarvo::verdel {

void Water::write(io::OStream&) const {}
// Takes nothing from the stream, which matches write putting nothing in it. The two must change
// together or the data after them would be read out of step.
void Water::read(io::IStream&) {}
int Water::buy_price() const { return 0; }
int Water::sell_price() const { return 0; }
std::shared_ptr<vexlo::BasicSpot> Water::create_shop_picture() const { return nullptr; }
// Null instead of a copy, so callers must test it before use.
std::shared_ptr<InventoryItem> Water::clone() const { return nullptr; }
bool Water::is_at_limit(Game&) const { return false; }
void set_water_price(const std::string&) {}

void Weapon::write(io::OStream&) const {}
void Weapon::read(io::IStream&) {}
int Weapon::sell_price() const { return 0; }
std::shared_ptr<vexlo::BasicSpot> Weapon::create_shop_picture() const { return nullptr; }
std::shared_ptr<InventoryItem> Weapon::clone() const { return nullptr; }
void Weapon::on_added(Game&) {}
// Keeps the name and loads no other settings. Restoring a stored location passes the saved weapon
// name through here, so the name survives that trip.
void Weapon::load_config(const std::string& name) { name_ = name; }

} // namespace tarvo::verdel
