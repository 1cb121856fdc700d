#pragma once
// The water seller of the water-barrel shop entry, shown as the farm shop
// panel's popup: how much water the player has against the barrels'
// capacity, the money, the price of one unit, and buttons to buy one, buy
// until full (or broke) and leave. With full barrels it closes itself.
#include <functional>
#include <memory>
#include <string>

#include "verdel/controls/shop_item_on_click_control.h"

namespace tarvo::vexlo {
class PropertySpotHolder;
class StringButton;
class StringSpot;
class TextSpot;
class VexloPropertyHolder;
} // namespace tarvo::vexlo

namespace tarvo::verdel {

class Game;
class TextSpotProp;

class BuyWaterControl : public ShopItemOnClickControl {
public:
    // `bought` runs after every purchase (the barrel entry refreshes itself).
    BuyWaterControl(Game& game, std::function<void()> bought);
    ~BuyWaterControl() override;

    // One unit at the current place; never below 1.
    int water_price() const;
    // Buttons usable only when one unit fits and is affordable; full barrels close the popup.
    void refresh_buttons();
    void refresh_texts();
    // The three buttons' handlers.
    void buy_one();
    void buy_all();
    void exit();

    vexlo::StringButton& buy_button() const { return *buy_button_; }
    vexlo::StringButton& buy_all_button() const { return *buy_all_button_; }
    vexlo::StringButton& exit_button() const { return *exit_button_; }
    vexlo::TextSpot& title() const { return *title_; }
    vexlo::TextSpot& description() const { return *description_; }
    vexlo::StringSpot& water_line() const { return *water_line_; }
    vexlo::StringSpot& money_line() const { return *money_line_; }
    TextSpotProp& price_label() const { return *price_label_; }

    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;
    void on_draw(Kavo::Graphics& g) override;

private:
    // The second wallet's place shows texts of its own.
    std::string text_path() const;

    Game* game_;
    std::function<void()> bought_;
    std::unique_ptr<vexlo::TextSpot> title_;
    std::unique_ptr<vexlo::TextSpot> description_;
    std::unique_ptr<vexlo::StringSpot> water_line_;
    std::unique_ptr<vexlo::StringSpot> money_line_;
    std::unique_ptr<vexlo::StringButton> buy_button_;
    std::unique_ptr<vexlo::StringButton> buy_all_button_;
    std::unique_ptr<vexlo::StringButton> exit_button_;
    std::unique_ptr<vexlo::PropertySpotHolder> title_holder_;
    std::unique_ptr<vexlo::PropertySpotHolder> description_holder_;
    std::unique_ptr<vexlo::PropertySpotHolder> water_holder_;
    std::unique_ptr<vexlo::PropertySpotHolder> money_holder_;
    std::unique_ptr<vexlo::VexloPropertyHolder> control_holder_;
    std::unique_ptr<TextSpotProp> price_label_;
};

} // namespace tarvo::verdel
