#pragma once
// The item catalogue: one prototype per item name, from which new items are cloned.
#include <map>
#include <memory>
#include <string>

#include "verdel/items/inventory_item.h"

namespace tarvo::vexlo {
class VexloPropertyHolder;
}

namespace tarvo::verdel {

class GameHolder;

class ItemCreator {
public:
    ItemCreator();
    ~ItemCreator();
    ItemCreator(const ItemCreator&) = delete;
    ItemCreator& operator=(const ItemCreator&) = delete;

    // Fills the catalogue with the standard prototypes.
    void init(const std::shared_ptr<GameHolder>& game_holder);
    bool has_item(const std::string& name) const { return prototypes_.count(name) != 0; }
    // Stores a clone under the item's name, replacing an older one.
    void add_prototype(const InventoryItem& item);
    // A new item cloned from the prototype, or an empty pointer.
    InventoryItemPtr create_item(const std::string& name) const;
    const std::map<std::string, InventoryItemPtr>& prototypes() const { return prototypes_; }

    // One plant prototype per kind the ";"-separated text names; kinds no
    // longer named stay.
    void add_vegetation_kinds(const std::string& kinds);
    void load_weapons();
    void load_wells();
    void load_upgrade_farm_items();

private:
    std::map<std::string, InventoryItemPtr> prototypes_;
    std::unique_ptr<vexlo::VexloPropertyHolder> vegetation_holder_;
};

} // namespace tarvo::verdel
