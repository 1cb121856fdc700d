/*
 * Saves, loads and configures an upgrade whose own state is a name and a price on top of the base
 * item record. Cloning goes through load_config again, so a copy takes its price from the items
 * document and not from its source.
 */
#include "verdel/items/upgrade_farm_item.h"

#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "verdel/items/item_data.h"
#include "verdel/items/shop_picture.h"

namespace tarvo::verdel {

namespace {
constexpr int32_t upgrade_version = 0;
}

void UpgradeFarmItem::write(io::OStream& out) const {
    out.write_int32(upgrade_version);
    InventoryItem::write(out);
    out.write_string(name_);
    out.write_int32(price_);
}

void UpgradeFarmItem::read(io::IStream& in) {
    int32_t version = 0;
    in.read_int32(version);
    InventoryItem::read(in);
    in.read_string(name_);
    in.read_int32(price_);
}

// Every upgrade shows the same picture.
std::shared_ptr<vexlo::BasicSpot> UpgradeFarmItem::create_shop_picture() const {
    return make_shop_picture("upgrade_farm");
}

std::shared_ptr<InventoryItem> UpgradeFarmItem::clone() const {
    auto upgrade = std::make_shared<UpgradeFarmItem>();
    upgrade->load_config(name_);
    return upgrade;
}

void UpgradeFarmItem::load_config(const std::string& name) {
    // Both fields are emptied before the lookup, so a throw leaves no old values behind. `name`
    // must therefore not refer to this item's own name_.
    name_.clear();
    price_ = 0;
    const auto node = find_item_node("items/upgrade_farm_items/" + name, "Can't find product: ", name);
    name_ = name;
    read_item_attribute(*node, "price", price_);
}

} // namespace tarvo::verdel
