#pragma once
// A water item of the farm's barrels; its name and type key are "water".
#include "verdel/items/inventory_item.h"

namespace tarvo::verdel {

class Water : public InventoryItem {
public:
    static constexpr const char* class_name = "class tarvo::verdel::Water";

    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    const char* type_name() const override { return class_name; }
    int buy_price() const override;
    int sell_price() const override;
    std::string name() const override { return "water"; }
    std::string type_key() const override { return "water"; }
    std::shared_ptr<vexlo::BasicSpot> create_shop_picture() const override;
    std::shared_ptr<InventoryItem> clone() const override;
    bool is_farm_item() const override { return true; }
    bool is_at_limit(Game& owner) const override;
};

// Reads the water price of a location and makes it the price of water items.
void set_water_price(const std::string& location);

} // namespace tarvo::verdel
