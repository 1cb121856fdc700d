#pragma once
// One entry of the farm shop panel (well, barrels, boxes, ridges and the
// power-ups). Never saved; the panel always works on clones of the game's
// prototypes.
#include <map>
#include <memory>
#include <string>

#include "tarvo/math/point2.h"

namespace Kavo {
class Graphics;
class Image;
} // namespace Kavo

namespace tarvo::vexlo {
class Control;
}

namespace tarvo::verdel {

class Game;
class ShopControl;

class ShopItem {
public:
    ShopItem() = default;
    virtual ~ShopItem() = default;

    // True when the entry changed its look in this step.
    virtual bool update(float /*dt*/) { return false; }
    virtual void draw(Kavo::Graphics& /*g*/) {}
    virtual void on_pointer_move(const math::Point2<int>& /*point*/) {}
    // True when the entry handled the press itself.
    virtual bool click(ShopControl& /*panel*/) { return false; }
    virtual void perform() {}
    virtual void refresh() {}
    virtual void build_buttons(ShopControl& /*panel*/) {}
    // Whether the entry is offered at all.
    virtual bool can_buy(Game& /*game*/) { return true; }
    virtual std::wstring title() const = 0;
    virtual int price() const = 0;
    virtual Kavo::Image* picture() const = 0;
    virtual std::wstring description() const = 0;
    virtual bool nothing_to_buy() const = 0;
    // A control the entry opens instead of the buy dialog, or none.
    virtual std::shared_ptr<vexlo::Control> click_control() { return nullptr; }
    // May move the entry's own hover (the ridges follow the pointer).
    virtual bool hit_test(const math::Point2<int>& /*point*/) { return false; }
    virtual std::shared_ptr<ShopItem> clone() const = 0;
    virtual int cursor_kind() const = 0;
    virtual void on_select() {}
    virtual void on_deselect() {}

    // The pointer came onto or left the entry on the panel.
    void select() {
        selected_ = true;
        on_select();
    }
    void deselect() {
        selected_ = false;
        on_deselect();
    }
    bool is_selected() const { return selected_; }

private:
    bool selected_ = false;
};

using ShopItemSet = std::map<std::string, std::shared_ptr<ShopItem>>;

// The nine prototypes of a game: "well", "water_storage", "product_storage",
// "ridges", "owl", "altar", "neptun", "horn", "clock".
ShopItemSet make_shop_item_set(Game& game);
// A fresh, refreshed clone of the named prototype; empty (logged once per
// name) when the set has no such entry.
std::shared_ptr<ShopItem> find_shop_item(const ShopItemSet& set, const std::string& name);

} // namespace tarvo::verdel
