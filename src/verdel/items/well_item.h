#pragma once
// A well: filed in a farm's inventory it stands on the field with its pail
// and a well control that gives water.
#include <string>

#include "verdel/items/inventory_item.h"

namespace tarvo::verdel {

class WellItem : public InventoryItem {
public:
    static constexpr const char* class_name = "class tarvo::verdel::WellItem";

    // Version 0: the base record, name, pail, pail height, price, delay, fill time, water capacity.
    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    const char* type_name() const override { return class_name; }
    int buy_price() const override { return price_; }
    int sell_price() const override { return 0; }
    std::string name() const override { return name_; }
    // Saved inventories file wells under this key.
    std::string type_key() const override { return "add_water_per_day"; }
    std::shared_ptr<vexlo::BasicSpot> create_shop_picture() const override;
    std::shared_ptr<InventoryItem> clone() const override;
    void on_added(Game& owner) override;
    std::optional<std::string> exclusive_slot() const override { return name_; }
    bool is_farm_item() const override { return true; }

    // Reads "items/wells/<name>" of the items document; a missing node
    // throws "Can't find WellItem: " and the name.
    void load_config(const std::string& name);
    const std::string& pail() const { return pail_; }
    int pail_height() const { return pail_height_; }
    int delay() const { return delay_; }
    int fill_time() const { return fill_time_; }
    int water_capacity() const { return water_capacity_; }

private:
    std::string name_;
    std::string pail_;
    int32_t pail_height_ = 0;
    int32_t price_ = 0;
    int32_t delay_ = 10;
    int32_t fill_time_ = 10;
    int32_t water_capacity_ = 0;
};

} // namespace tarvo::verdel
