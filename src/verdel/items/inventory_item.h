#pragma once
// The base of everything the player can own, buy, sell or pick up. A saved
// object with one state bit: spent (used up, purged by the inventory later).
#include <memory>
#include <optional>
#include <string>

#include "tarvo/io/object.h"

namespace tarvo::vexlo {
class BasicSpot;
}

namespace tarvo::verdel {

class Game;
class Skills;

class InventoryItem : public io::Object {
public:
    InventoryItem() = default;
    InventoryItem(const InventoryItem& other) : io::Object(other), spent_(other.spent_) {}
    InventoryItem& operator=(const InventoryItem& other) {
        spent_ = other.spent_;
        return *this;
    }

    // The base record: int32 version 0 (ignored when read), the spent byte.
    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;

    virtual int buy_price() const = 0;
    virtual int sell_price() const = 0;
    virtual std::string name() const = 0;
    virtual std::string type_key() const = 0;
    // The picture shown by shops and status controls; may be empty.
    virtual std::shared_ptr<vexlo::BasicSpot> create_shop_picture() const = 0;
    // A fresh item of the same kind and name, not a copy of this one's state.
    virtual std::shared_ptr<InventoryItem> clone() const = 0;
    virtual void on_added(Game& /*owner*/) {}
    virtual void on_day_end(Game& /*owner*/) {}
    // The slot the item occupies within its name, or none.
    virtual std::optional<std::string> exclusive_slot() const { return std::nullopt; }
    virtual bool is_farm_item() const { return false; }
    virtual bool is_at_limit(Game& /*owner*/) const { return false; }
    virtual bool is_available(Game& /*owner*/) const { return true; }
    virtual bool counts_as_level() const { return false; }

    void mark_spent() { spent_ = true; }
    void set_spent(bool spent) { spent_ = spent; }
    bool is_spent() const { return spent_; }

    // Copies what every item kind copies of another (the spent flag).
    void copy_construct(const InventoryItem& other) { spent_ = other.spent_; }

private:
    bool spent_ = false;
};

using InventoryItemPtr = std::shared_ptr<InventoryItem>;

// What the player pays for the item: its buy price scaled by the "buy_goods"
// skill and the current difficulty's buy factor, rounded.
int effective_buy_price(const InventoryItem& item, const Skills& skills);
// The same rule for a bare base price.
int effective_buy_price(int base_price, const Skills& skills);
// What the player is paid for it: the sell price, "sell_goods", the sell factor.
int effective_sell_price(const InventoryItem& item, const Skills& skills);
// The price rule of both: base x skill factor x difficulty factor in double,
// plus 0.5, truncated toward zero.
int scaled_price(int base, double skill_factor, float difficulty_factor);

} // namespace tarvo::verdel
