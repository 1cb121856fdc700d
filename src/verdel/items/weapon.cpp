/*
 * Loads a weapon's values from the items document, saves them with the inventory, and makes a
 * newly added weapon the game's current one. The values of each loaded name stay in a map for the
 * life of the process. Cloning goes through load_config, so it usually finds them there without
 * touching the document.
 */
#include "verdel/items/weapon.h"

#include <map>

#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "verdel/items/inventory_manager.h"
#include "verdel/items/item_data.h"
#include "verdel/items/shop_picture.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t weapon_version = 1;

// load_config fills this by position, so the order of the fields matters.
struct WeaponValues {
    std::string cursor_name;
    std::string name;
    float attack = 1.0f;
    int32_t price = 0;
};

// The values loaded per weapon name, kept for the process.
std::map<std::string, WeaponValues>& weapon_cache() {
    static std::map<std::string, WeaponValues> cache;
    return cache;
}

} // namespace

void Weapon::write(io::OStream& out) const {
    out.write_int32(weapon_version);
    InventoryItem::write(out);
    out.write_string(name_);
    out.write_float(attack_);
    out.write_int32(price_);
    out.write_string(cursor_name_);
}

void Weapon::read(io::IStream& in) {
    int32_t version = 0;
    in.read_int32(version);
    InventoryItem::read(in);
    in.read_string(name_);
    in.read_float(attack_);
    in.read_int32(price_);
    // Version 0 records end at the price. Reading a cursor from one would run into the data that
    // follows, so cursor_name_ keeps its value, "attack" in a new weapon.
    if (version > 0)
        in.read_string(cursor_name_);
}

std::shared_ptr<vexlo::BasicSpot> Weapon::create_shop_picture() const { return make_shop_picture(name_); }

std::shared_ptr<InventoryItem> Weapon::clone() const {
    auto weapon = std::make_shared<Weapon>();
    weapon->load_config(name_);
    return weapon;
}

void Weapon::on_added(Game& owner) {
    // The game is handed the inventory's own shared pointer, which a bare `*this` cannot supply.
    // If none is found, the current weapon stays.
    if (auto held = std::dynamic_pointer_cast<Weapon>(owner.inventory_for(*this).find_shared_item(*this)))
        owner.set_weapon(held);
}

void Weapon::load_config(const std::string& name) {
    auto& cache = weapon_cache();
    if (const auto cached = cache.find(name); cached != cache.end()) {
        cursor_name_ = cached->second.cursor_name;
        name_ = cached->second.name;
        attack_ = cached->second.attack;
        price_ = cached->second.price;
        return;
    }
    const auto node = find_item_node("weapons/" + name, "Can't find product: ", name);
    name_ = name;
    read_item_attribute(*node, "attack", attack_);
    read_item_attribute(*node, "cursor", cursor_name_);
    read_item_attribute(*node, "price", price_);
    // Reached only once the node was found, so a name that threw is not kept and is looked up
    // again next time.
    cache[name] = {cursor_name_, name_, attack_, price_};
}

} // namespace tarvo::verdel
