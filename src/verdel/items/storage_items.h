#pragma once
// One more level of the farm's product boxes or water barrels: filed in the
// farm's inventory it installs the storage's next level. Both reach the game
// through its shared holder, since their price takes no owner.
#include <memory>
#include <string>

#include "verdel/items/inventory_item.h"

namespace tarvo::verdel {

class GameHolder;
class Storage;

class StorageItem : public InventoryItem {
public:
    StorageItem() = default;
    explicit StorageItem(std::shared_ptr<GameHolder> game_link) : game_link_(std::move(game_link)) {}

    // Version 0: the base record, the game link as a shared object.
    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    // The next level's price; 0 outside a farm or at the last level.
    int buy_price() const override;
    int sell_price() const override { return 0; }
    std::shared_ptr<vexlo::BasicSpot> create_shop_picture() const override;
    void on_added(Game& owner) override;
    bool is_farm_item() const override { return true; }
    // No next level, or no farm to install one on.
    bool is_at_limit(Game& owner) const override;
    bool counts_as_level() const override { return true; }
    const std::shared_ptr<GameHolder>& game_link() const { return game_link_; }

protected:
    // The storage of the owner's current farm, or none.
    virtual Storage* storage_of(Game& owner) const = 0;

    std::shared_ptr<GameHolder> game_link_;
};

class ProductStorageItem : public StorageItem {
public:
    static constexpr const char* class_name = "class tarvo::verdel::ProductStorageItem";
    using StorageItem::StorageItem;

    const char* type_name() const override { return class_name; }
    std::string name() const override { return "product_storage"; }
    std::string type_key() const override { return "product_storage_inventory"; }
    std::shared_ptr<InventoryItem> clone() const override;

private:
    Storage* storage_of(Game& owner) const override;
};

class WaterStorageItem : public StorageItem {
public:
    static constexpr const char* class_name = "class tarvo::verdel::WaterStorageItem";
    using StorageItem::StorageItem;

    const char* type_name() const override { return class_name; }
    std::string name() const override { return "water_storage"; }
    std::string type_key() const override { return "water_storage_inventory"; }
    std::shared_ptr<InventoryItem> clone() const override;

private:
    Storage* storage_of(Game& owner) const override;
};

} // namespace tarvo::verdel
