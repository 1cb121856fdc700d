#pragma once
// A shop entry with a price balloon on the farm field: a background telling
// whether the player can afford it, a buy button that opens the entry as a
// press on its picture does, and the price. The balloon follows the money.
#include <memory>
#include <string>

#include "verdel/items/shop_item.h"

namespace tarvo::vexlo {
class PropertyControlHolder;
class StringButton;
} // namespace tarvo::vexlo

namespace tarvo::verdel {

class ControlsHolder;
class TextSpotProp;

// The price written with the skin's "root/delimiter/@text" between groups
// of three digits.
std::wstring price_with_delimiter(int price);
// The skin's "root/shop_screen_farm/price/@text" with "%price%" replaced.
std::wstring price_line(const std::wstring& price);

class PriceShopItem : public ShopItem {
public:
    PriceShopItem(Game& game, std::string name);
    ~PriceShopItem() override;

    // True once per change of the game's money; redoes the balloon's
    // background and price text (the price then without the delimiter).
    bool update(float dt) override;
    void build_buttons(ShopControl& panel) override;

    void hide_price();
    // Only after build_buttons.
    void set_button_label(const std::string& suffix);

    // Empty before build_buttons.
    const std::shared_ptr<ControlsHolder>& balloon() const { return balloon_; }
    const std::shared_ptr<vexlo::StringButton>& button() const { return button_; }
    const std::shared_ptr<TextSpotProp>& price_text() const { return price_text_; }

protected:
    Game& game() const { return *game_; }
    const std::string& name() const { return name_; }

private:
    std::string balloon_key() const;
    void choose_background();

    Game* game_;
    std::string name_;
    std::shared_ptr<ControlsHolder> balloon_;
    std::shared_ptr<vexlo::StringButton> button_;
    std::shared_ptr<TextSpotProp> price_text_;
    std::shared_ptr<vexlo::PropertyControlHolder> balloon_rectangle_;
    int last_money_;
};

} // namespace tarvo::verdel
