#pragma once
// A product grown on a plant (or carried by a pest): an item of the farm's
// product storage, possibly carrying bonuses instead.
#include <string>
#include <vector>

#include "verdel/items/inventory_item.h"

namespace tarvo::verdel {

class Product : public InventoryItem {
public:
    static constexpr const char* class_name = "class tarvo::verdel::Product";

    Product() = default;

    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    const char* type_name() const override { return class_name; }
    int buy_price() const override;
    int sell_price() const override;
    std::string name() const override { return name_; }
    std::string type_key() const override { return "product"; }
    std::shared_ptr<vexlo::BasicSpot> create_shop_picture() const override;
    std::shared_ptr<InventoryItem> clone() const override;
    bool is_farm_item() const override { return true; }
    bool is_at_limit(Game& owner) const override;

    // Sets the name and reads its configuration.
    void set_name(const std::string& name);
    void set_claimed(bool claimed) { claimed_ = claimed; }
    bool is_claimed() const { return claimed_; }
    int experience() const { return experience_; }
    const std::vector<std::string>& bonuses() const { return bonuses_; }
    // The "radius" of the product's picture entry, 25 by default.
    int pick_radius(const std::string& picture) const;

private:
    std::string name_;
    bool claimed_ = false;
    int32_t experience_ = 0;
    std::vector<std::string> bonuses_;
};

} // namespace tarvo::verdel
