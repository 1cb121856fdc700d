#pragma once
// A weapon: its attack and the attack cursor it shows; filed in an
// inventory it becomes the game's current weapon.
#include <string>

#include "verdel/items/inventory_item.h"

namespace tarvo::verdel {

class Weapon : public InventoryItem {
public:
    static constexpr const char* class_name = "class tarvo::verdel::Weapon";

    Weapon() = default;
    Weapon(const Weapon& other) = default;

    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    const char* type_name() const override { return class_name; }
    int buy_price() const override { return price_; }
    int sell_price() const override;
    std::string name() const override { return name_; }
    std::string type_key() const override { return "weapon"; }
    std::shared_ptr<vexlo::BasicSpot> create_shop_picture() const override;
    std::shared_ptr<InventoryItem> clone() const override;
    void on_added(Game& owner) override;

    // Reads "weapons/<name>": attack, cursor, price.
    void load_config(const std::string& name);
    const std::string& cursor_name() const { return cursor_name_; }
    float attack() const { return attack_; }

private:
    std::string name_;
    float attack_ = 0;
    std::string cursor_name_;
    int32_t price_ = 0;
};

} // namespace tarvo::verdel
