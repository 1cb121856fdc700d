#pragma once
// What a town trader buys from the player: a row per item name of the
// trader's sell list that the player holds (the game's inventory first, then
// the farm's, each in name order) with its picture, name, count and price
// and the buttons sell one and sell all, and the player's money below. A
// row with nothing left leaves the table at the next step.
#include <list>
#include <memory>

#include "vexlo/gui/control.h"
#include "vexlo/gui/string_push_button.h"
#include "vexlo/gui/string_spot.h"
#include "verdel/progress/trader.h"
#include "verdel/screens/trader_screen.h"

namespace tarvo::verdel {

class Game;
class GameSession;

class SellShopScreen : public TraderScreen {
public:
    class GoodsUnit;

    SellShopScreen(GameSession& session, Trader& trader);
    ~SellShopScreen() override;

    // The rows made anew from both inventories.
    void rebuild_rows();
    // A row per non-empty list of the map, in name order.
    void add_rows(const Trader::ItemsByName& items);
    void layout_rows();

    const std::list<std::shared_ptr<GoodsUnit>>& rows() const { return rows_; }

protected:
    void on_show() override;
    void on_calculate() override;

private:
    std::list<std::shared_ptr<GoodsUnit>> rows_;
};

class SellShopScreen::GoodsUnit : public vexlo::Control {
public:
    // `items`: the player's items of one name, not empty.
    GoodsUnit(Game& game, std::list<InventoryItemPtr> items);
    ~GoodsUnit() override;

    void sell_one();
    void sell_all();
    void update_count_text();
    void animate(float dt);

    const std::list<InventoryItemPtr>& items() const { return items_; }
    bool is_sold_out() const { return sold_out_; }
    vexlo::StringPushButton& sell_button() { return sell_button_; }
    vexlo::StringPushButton& sell_all_button() { return sell_all_button_; }
    vexlo::StringSpot& name_spot() { return name_; }
    vexlo::StringSpot& count_spot() { return count_; }
    vexlo::StringSpot& price_spot() { return price_; }

    void on_draw(Kavo::Graphics& g) override;

private:
    Game& game_;
    std::list<InventoryItemPtr> items_;
    std::shared_ptr<vexlo::BasicSpot> picture_;
    bool sold_out_ = false;
    vexlo::StringPushButton sell_button_;
    vexlo::StringPushButton sell_all_button_;
    vexlo::StringSpot name_;
    vexlo::StringSpot count_;
    vexlo::StringSpot price_;
};

} // namespace tarvo::verdel
