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
    Weapon& operator=(const Weapon& other) = default;

    // Version 1: the base record, name, attack, price, cursor.
    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    const char* type_name() const override { return class_name; }
    int buy_price() const override { return price_; }
    int sell_price() const override { return price_; }
    std::string name() const override { return name_; }
    std::string type_key() const override { return "weapon"; }
    std::shared_ptr<vexlo::BasicSpot> create_shop_picture() const override;
    std::shared_ptr<InventoryItem> clone() const override;
    void on_added(Game& owner) override;
    std::optional<std::string> exclusive_slot() const override { return "weapon"; }

    // Reads "weapons/<name>" of the items document once per process: later
    // loads of the name take the values kept then. A missing node throws
    // "Can't find product: " and the name.
    void load_config(const std::string& name);
    std::string cursor_name() const { return cursor_name_; }
    float attack() const { return attack_; }
    using InventoryItem::copy_construct;
    // All four values and the spent flag.
    void copy_construct(const Weapon& other) { *this = other; }

private:
    std::string cursor_name_ = "attack";
    std::string name_;
    float attack_ = 1.0f;
    int32_t price_ = 0;
};

} // namespace tarvo::verdel
