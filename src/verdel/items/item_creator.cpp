/*
 * Keeps one prototype per item name and makes new items by cloning it. The init method gathers
 * prototypes from a property text of plant kinds, from child elements of the items document and
 * from kinds built in code. They all pass through add_prototype, where a later item replaces an
 * earlier one of the same name.
 */
#include "verdel/items/item_creator.h"

#include "tarvo/properties/property_text.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "vexlo/xml/xml_node_reader.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/power_up_item.h"
#include "verdel/items/storage_items.h"
#include "verdel/items/upgrade_farm_item.h"
#include "verdel/items/water.h"
#include "verdel/items/weapon.h"
#include "verdel/items/well_item.h"
#include "verdel/model/game_documents.h"

namespace tarvo::verdel {

namespace {

// Adds one prototype of the item kind per child element of the node, loaded by the element's name.
template <class Item>
void load_children(ItemCreator& creator, const std::string& path) {
    const auto node = vexlo::xml::find_node(items_xml(), path);
    if (!node)
        return;
    for (const auto& child : node->children) {
        // A fresh item for each child, so that no setting of one element carries over to the next.
        Item item;
        item.load_config(child->name);
        creator.add_prototype(item);
    }
}

} // namespace

ItemCreator::ItemCreator() = default;

// Defined here because the header only declares VexloPropertyHolder, and unique_ptr needs the
// complete type to destroy it.
ItemCreator::~ItemCreator() = default;

void ItemCreator::init(const std::shared_ptr<GameHolder>& game_holder) {
    // Bound here rather than when made: a game read from a save that fails never fills its catalogue.
    if (!vegetation_holder_)
        vegetation_holder_ = std::make_unique<vexlo::VexloPropertyHolder>("root/vegetations", true);
    // The callback captures this creator, which owns the holder it is passed to.
    vegetation_holder_->value(
        "vegetations", "romashka",
        properties::make_string_callback_updater([this](const std::string& kinds) { add_vegetation_kinds(kinds); }));
    load_weapons();
    add_prototype(Water());
    add_prototype(WaterStorageItem(game_holder));
    add_prototype(ProductStorageItem(game_holder));
    add_prototype(OwlItem(game_holder));
    add_prototype(AltarItem(game_holder));
    add_prototype(NeptunItem(game_holder));
    add_prototype(HornItem(game_holder));
    add_prototype(ClockItem(game_holder));
    load_wells();
    load_upgrade_farm_items();
}

void ItemCreator::add_prototype(const InventoryItem& item) {
    // A kind whose clone is empty stores nothing and leaves an older prototype in place.
    if (InventoryItemPtr copy = item.clone())
        prototypes_[item.name()] = std::move(copy);
}

InventoryItemPtr ItemCreator::create_item(const std::string& name) const {
    const auto found = prototypes_.find(name);
    // The caller gets its own clone, so changing that item leaves the prototype as it was.
    return found == prototypes_.end() ? nullptr : found->second->clone();
}

void ItemCreator::add_vegetation_kinds(const std::string& kinds) {
    for (const std::string& kind : properties::split_semicolon_list(kinds)) {
        Vegetation plant;
        plant.set_kind(kind);
        add_prototype(plant);
    }
}

void ItemCreator::load_weapons() { load_children<Weapon>(*this, "weapons"); }

void ItemCreator::load_wells() { load_children<WellItem>(*this, "items/wells"); }

void ItemCreator::load_upgrade_farm_items() { load_children<UpgradeFarmItem>(*this, "items/upgrade_farm_items"); }

} // namespace tarvo::verdel
