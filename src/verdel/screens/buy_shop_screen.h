#pragma once
// A town trader's buy list as a table: a row per offered item with its
// picture, name, owned count (or level), price and buy button, and the
// player's money below. An item whose exclusive slot is taken is not
// offered, a bought one of that kind leaves the table at the next step, and
// a row whose item is not available yet joins the table once it is.
#include <functional>
#include <list>
#include <memory>

#include "vexlo/gui/control.h"
#include "vexlo/gui/string_push_button.h"
#include "vexlo/gui/string_spot.h"
#include "verdel/items/inventory_item.h"
#include "verdel/screens/trader_screen.h"

namespace tarvo::verdel {

class Game;
class GameSession;
struct Trader;

class BuyShopScreen : public TraderScreen {
public:
    class GoodsUnit;

    BuyShopScreen(GameSession& session, Trader& trader);
    ~BuyShopScreen() override;

    // Both row lists made anew from the trader's buy list.
    void rebuild_rows();
    // The shown rows in the cells "item_1", "item_2" ... and the money in "money".
    void layout_rows();
    // After a purchase: every shown row's count and button.
    void refresh_rows();

    const std::list<std::shared_ptr<GoodsUnit>>& shown_rows() const { return shown_rows_; }
    const std::list<std::shared_ptr<GoodsUnit>>& waiting_rows() const { return waiting_rows_; }

protected:
    void on_show() override;
    void on_calculate() override;

private:
    std::list<std::shared_ptr<GoodsUnit>> shown_rows_;
    std::list<std::shared_ptr<GoodsUnit>> waiting_rows_;
};

class BuyShopScreen::GoodsUnit : public vexlo::Control {
public:
    GoodsUnit(Game& game, InventoryItemPtr item, std::function<void()> on_bought);
    ~GoodsUnit() override;

    // Pays, adds a new item of the kind, refreshes the screen's rows.
    void buy();
    void update_count_text();
    void update_price_text();
    // Enabled exactly when the money covers the price and the item is not at its limit.
    void update_buy_button();
    // Advances the picture.
    void animate(float dt);

    const InventoryItemPtr& item() const { return item_; }
    bool is_exclusive() const { return exclusive_; }
    bool is_sold_out() const { return sold_out_; }
    vexlo::StringPushButton& buy_button() { return buy_button_; }
    vexlo::StringSpot& name_spot() { return name_; }
    vexlo::StringSpot& count_spot() { return count_; }
    vexlo::StringSpot& price_spot() { return price_; }

    void on_draw(Kavo::Graphics& g) override;

private:
    Game& game_;
    std::function<void()> on_bought_;
    InventoryItemPtr item_;
    std::shared_ptr<vexlo::BasicSpot> picture_;
    bool exclusive_;
    bool sold_out_ = false;
    vexlo::StringPushButton buy_button_;
    vexlo::StringSpot name_;
    vexlo::StringSpot count_;
    vexlo::StringSpot price_;
};

} // namespace tarvo::verdel
