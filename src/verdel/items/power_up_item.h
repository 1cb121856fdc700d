#pragma once
// The inventory items of the power-ups. Filed in the current farm's
// inventory, an item raises its power-up one level; the items stay there as
// the count of levels bought. They reach the game through its shared holder,
// since their price takes no owner.
#include <memory>
#include <string>

#include "verdel/items/inventory_item.h"

namespace tarvo::verdel {

class Farm;
class GameHolder;
class PowerUpObject;

class PowerUpItem : public InventoryItem {
public:
    // For the stream factory: no name until read.
    PowerUpItem() = default;
    PowerUpItem(std::shared_ptr<GameHolder> game_holder, std::string name);

    // Version 0: the base record, the game holder, the name, the type key.
    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    // The next level's price; 0 outside a farm.
    int buy_price() const override;
    int sell_price() const override { return 0; }
    std::string name() const override { return name_; }
    std::string type_key() const override { return type_key_; }
    // An empty picture: the shop shows the levels through the power-ups' own entries.
    std::shared_ptr<vexlo::BasicSpot> create_shop_picture() const override;
    // Raises the power-up of the game's current farm (the owner is not asked).
    void on_added(Game& owner) override;
    bool is_farm_item() const override { return true; }
    // No next level (or no farm).
    bool is_at_limit(Game& owner) const override;
    bool is_available(Game& owner) const override;
    bool counts_as_level() const override { return true; }

    // The kind's power-up on the current farm of the item's game; none outside a farm.
    virtual PowerUpObject* power_up() const = 0;
    const std::shared_ptr<GameHolder>& game_holder() const { return game_holder_; }

protected:
    // The current farm of the item's game, or none.
    Farm* current_farm() const;
    // The record up to the name: version, base record, game holder.
    void write_head(io::OStream& out) const;
    void read_head(io::IStream& in);

    std::shared_ptr<GameHolder> game_holder_;
    std::string name_;
    std::string type_key_;
};

class AltarItem : public PowerUpItem {
public:
    static constexpr const char* class_name = "class tarvo::verdel::AltarItem";
    AltarItem() = default;
    explicit AltarItem(std::shared_ptr<GameHolder> game_holder) : PowerUpItem(std::move(game_holder), "altar") {}
    const char* type_name() const override { return class_name; }
    std::shared_ptr<InventoryItem> clone() const override;
    PowerUpObject* power_up() const override;
};

class NeptunItem : public PowerUpItem {
public:
    static constexpr const char* class_name = "class tarvo::verdel::NeptunItem";
    NeptunItem() = default;
    explicit NeptunItem(std::shared_ptr<GameHolder> game_holder) : PowerUpItem(std::move(game_holder), "neptun") {}
    const char* type_name() const override { return class_name; }
    std::shared_ptr<InventoryItem> clone() const override;
    PowerUpObject* power_up() const override;
};

class HornItem : public PowerUpItem {
public:
    static constexpr const char* class_name = "class tarvo::verdel::HornItem";
    HornItem() = default;
    explicit HornItem(std::shared_ptr<GameHolder> game_holder) : PowerUpItem(std::move(game_holder), "horn") {}
    const char* type_name() const override { return class_name; }
    std::shared_ptr<InventoryItem> clone() const override;
    PowerUpObject* power_up() const override;
};

class ClockItem : public PowerUpItem {
public:
    static constexpr const char* class_name = "class tarvo::verdel::ClockItem";
    ClockItem() = default;
    explicit ClockItem(std::shared_ptr<GameHolder> game_holder) : PowerUpItem(std::move(game_holder), "clock") {}
    const char* type_name() const override { return class_name; }
    std::shared_ptr<InventoryItem> clone() const override;
    PowerUpObject* power_up() const override;
};

// The owl's item: named "owl" always, so its record carries no names; filing
// and the limits ask the owner's current farm.
class OwlItem : public PowerUpItem {
public:
    static constexpr const char* class_name = "class tarvo::verdel::OwlItem";
    OwlItem() : OwlItem(nullptr) {}
    explicit OwlItem(std::shared_ptr<GameHolder> game_holder) : PowerUpItem(std::move(game_holder), "owl") {}

    // Version 0: the base record and the game holder.
    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    const char* type_name() const override { return class_name; }
    std::shared_ptr<InventoryItem> clone() const override;
    void on_added(Game& owner) override;
    bool is_at_limit(Game& owner) const override;
    bool is_available(Game& owner) const override;
    PowerUpObject* power_up() const override;
};

} // namespace tarvo::verdel
