#pragma once
// The farm shop's entries of the power-ups. An entry offers the next level
// when the game carries the mark "shop_<name>_<level>": it shows that level's
// picture half transparent where the power-up will stand, fading in while the
// pointer is on it; buying files one item of the kind. Without an offer it
// shows the current level opaque, and nothing at level 0.
#include <memory>
#include <string>

#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"
#include "verdel/farm/float_tween.h"
#include "verdel/items/inventory_item.h"
#include "verdel/items/price_shop_item.h"

namespace Kavo {
class MemoryImage;
}

namespace tarvo::vexlo {
class AnimationSpot;
}

namespace tarvo::verdel {

class PowerUpObject;

class PowerUpShopItem : public PriceShopItem {
public:
    PowerUpShopItem(Game& game, std::string name);
    ~PowerUpShopItem() override;

    // Always true: the picture plays.
    bool update(float dt) override;
    void draw(Kavo::Graphics& g) override;
    // Buys the next level; the panel's dialog has checked the money.
    void perform() override;
    void refresh() override;
    void build_buttons(ShopControl& panel) override;
    // Asks the entry's own game: offered, or owned at some level.
    bool can_buy(Game& game) override;
    std::wstring title() const override { return name_text_; }
    int price() const override;
    Kavo::Image* picture() const override;
    std::wstring description() const override { return description_text_; }
    bool nothing_to_buy() const override;
    bool hit_test(const math::Point2<int>& point) override;
    // 7 (buy) while a level is offered, else 1.
    int cursor_kind() const override;
    void on_select() override;
    void on_deselect() override;

    // The kind's power-up on the game's current farm; none outside a farm.
    virtual PowerUpObject* power_up() const = 0;
    virtual InventoryItemPtr create_item() const = 0;

    bool next_level_offered() const;
    using PriceShopItem::game;
    bool sold_out() const { return sold_out_; }
    float fade() const { return fade_.value(); }
    const std::shared_ptr<vexlo::AnimationSpot>& picture_animation() const { return picture_animation_; }

protected:
    // The start of the level's text keys (the level number follows).
    virtual std::string text_stem() const { return name(); }

private:
    // Moves the fade from where it stands to the value at the given speed
    // (seconds for the way between half and full opacity).
    void fade_to(float target, float seconds_for_half);

    std::wstring name_text_;
    std::wstring description_text_;
    std::shared_ptr<Kavo::MemoryImage> picture_image_;
    FloatTween fade_{1.0f};
    bool sold_out_ = false;
    std::shared_ptr<vexlo::AnimationSpot> picture_animation_;
    math::Point2<int> position_;
    math::Dimensions2<int> dimensions_;
    bool refresh_pending_ = false;
    // The faded picture is drawn through this one buffer.
    std::unique_ptr<Kavo::MemoryImage> faded_frame_;
};

class AltarShopItem : public PowerUpShopItem {
public:
    explicit AltarShopItem(Game& game) : PowerUpShopItem(game, "altar") {}
    std::shared_ptr<ShopItem> clone() const override;
    PowerUpObject* power_up() const override;
    InventoryItemPtr create_item() const override;
};

class NeptunShopItem : public PowerUpShopItem {
public:
    explicit NeptunShopItem(Game& game) : PowerUpShopItem(game, "neptun") {}
    std::shared_ptr<ShopItem> clone() const override;
    PowerUpObject* power_up() const override;
    InventoryItemPtr create_item() const override;
};

class HornShopItem : public PowerUpShopItem {
public:
    explicit HornShopItem(Game& game) : PowerUpShopItem(game, "horn") {}
    std::shared_ptr<ShopItem> clone() const override;
    PowerUpObject* power_up() const override;
    InventoryItemPtr create_item() const override;
};

class ClockShopItem : public PowerUpShopItem {
public:
    explicit ClockShopItem(Game& game) : PowerUpShopItem(game, "clock") {}
    std::shared_ptr<ShopItem> clone() const override;
    PowerUpObject* power_up() const override;
    InventoryItemPtr create_item() const override;
};

// The owl's entry: its texts are "owl_level" and the level number.
class OwlShopItem : public PowerUpShopItem {
public:
    explicit OwlShopItem(Game& game) : PowerUpShopItem(game, "owl") {}
    std::shared_ptr<ShopItem> clone() const override;
    PowerUpObject* power_up() const override;
    InventoryItemPtr create_item() const override;

protected:
    std::string text_stem() const override { return "owl_level"; }
};

// The prototype of the named power-up's entry; empty for another name.
std::shared_ptr<ShopItem> make_power_up_shop_item(Game& game, const std::string& name);

} // namespace tarvo::verdel
