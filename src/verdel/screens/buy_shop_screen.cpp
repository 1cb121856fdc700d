/*
 * Runs a trader's buy list as two lists of rows: shown rows are children of the root control,
 * waiting rows are built but not attached. on_show fills both, and on_calculate drops sold-out
 * rows and moves waiting ones across at each step. A purchase goes through GoodsUnit::buy, which
 * changes the game's money and items and calls back into refresh_rows. buy only marks a row as
 * sold out and leaves its removal to the next step, so the row still exists while its click
 * handler finishes.
 */
#include "verdel/screens/buy_shop_screen.h"

#include <vector>

#include "vexlo/gui/basic_spot.h"
#include "verdel/items/inventory_manager.h"
#include "verdel/items/item_creator.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/progress/skills.h"
#include "verdel/progress/trader.h"
#include "verdel/screens/shop_screen_text.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

BuyShopScreen::BuyShopScreen(GameSession& session, Trader& trader)
    : TraderScreen(session, trader, "root/shop_screens/buy_shop_screen") {}

BuyShopScreen::~BuyShopScreen() = default;

void BuyShopScreen::on_show() {
    BasicScreen::on_show();
    rebuild_rows();
}

void BuyShopScreen::rebuild_rows() {
    // add_child takes the row by reference while the list owns it, so each row is detached before
    // the list lets it go.
    for (const auto& row : shown_rows_)
        row->remove_from_parent();
    shown_rows_.clear();
    waiting_rows_.clear();
    Game& game = session_.game();
    std::vector<InventoryItemPtr> goods;
    trader_.collect_goods(game.item_creator(), goods);
    for (const InventoryItemPtr& item : goods) {
        // A name the catalogue lacks gives no item.
        if (!item || game.inventory_for(*item).has_same_slot_item(*item))
            continue;
        // The callback holds a bare pointer to the screen, which fits because the rows are kept in
        // the screen's own lists.
        auto row = std::make_shared<GoodsUnit>(game, item, [this] { refresh_rows(); });
        if (item->is_available(game)) {
            control().add_child(*row);
            shown_rows_.push_back(std::move(row));
        } else {
            waiting_rows_.push_back(std::move(row));
        }
    }
    layout_rows();
}

void BuyShopScreen::layout_rows() { layout_shop_rows(shown_rows_, money_spot()); }


// One purchase can put another row out of reach: with 100 in money and two items at 60, buying one
// leaves 40, and the other button must go off.
void BuyShopScreen::refresh_rows() {
    for (const auto& row : shown_rows_) {
        row->update_count_text();
        row->update_buy_button();
        row->mark_dirty();
    }
}

void BuyShopScreen::on_calculate() {
    BasicScreen::on_calculate();
    bool changed = false;
    for (auto row = shown_rows_.begin(); row != shown_rows_.end();) {
        if ((*row)->is_sold_out()) {
            (*row)->remove_from_parent();
            // erase returns the next row, so the iterator is advanced by hand only for rows that
            // stay.
            row = shown_rows_.erase(row);
            changed = true;
            continue;
        }
        (*row)->animate(step_seconds_);
        ++row;
    }
    Game& game = session_.game();
    for (auto row = waiting_rows_.begin(); row != waiting_rows_.end();) {
        if (!(*row)->item()->is_available(game)) {
            ++row;
            continue;
        }
        control().add_child(**row);
        // The row is appended, so a late item stands at the end of the table whatever its place in
        // the trader's list. It is copied before the erase, which keeps it alive.
        shown_rows_.push_back(*row);
        row = waiting_rows_.erase(row);
        changed = true;
    }
    // Both loops share one layout pass, however many rows came or went.
    if (changed)
        layout_rows();
}



// The initialisers read item_, since the parameter has been moved from by then. This relies on
// item_ being declared before picture_ and exclusive_. A slot that is present but empty does not
// make the item exclusive.
BuyShopScreen::GoodsUnit::GoodsUnit(Game& game, InventoryItemPtr item, std::function<void()> on_bought)
    : game_(game),
      on_bought_(std::move(on_bought)),
      item_(std::move(item)),
      picture_(item_->create_shop_picture()),
      exclusive_(item_->exclusive_slot().has_value() && !item_->exclusive_slot()->empty()),
      buy_button_(*this, "", "root/button/shop", "root/button/shop/buy") {
    buy_button_.set_on_click([this] { buy(); });
    if (picture_)
        play_shop_picture(*picture_);
    for (vexlo::StringSpot* spot : {&name_, &count_, &price_})
        style_shop_text(*spot);
    set_measured_text(name_, skin_text("root/item_names/@" + item_->name()));
    update_count_text();
    update_price_text();

    // The texts are set before the table places their spots, and the row takes its size from the
    // finished table. An exclusive item gets no count cell, and on_draw skips its count as well.
    vexlo::LayoutTable table(skin_file_path(), "root/shop_screens/buy_shop_screen/item_table");
    if (picture_)
        table.place_spot(*picture_, "item_image");
    table.place_control(buy_button_, "action_1");
    table.place_spot(name_, "item_name");
    if (!exclusive_)
        table.place_spot(count_, "item_count");
    table.place_spot(price_, "item_price");
    table.layout();
    set_dimensions(table.bounds());
    update_buy_button();
}

BuyShopScreen::GoodsUnit::~GoodsUnit() = default;

// The limit wins over the level: an item that counts as a level and is at its limit shows the
// max_count text. Both placeholders receive the same number.
void BuyShopScreen::GoodsUnit::update_count_text() {
    const int owned = game_.inventory_for(*item_).item_count(*item_);
    const vexlo::TextParams params{{L"%count%", std::to_wstring(owned)}, {L"%level%", std::to_wstring(owned)}};
    const char* key = item_->is_at_limit(game_)  ? "root/shop_item/@max_count"
                      : item_->counts_as_level() ? "root/shop_item/@level"
                                                 : "root/shop_item/@count";
    set_measured_text(count_, skin_text_with(key, params));
}

void BuyShopScreen::GoodsUnit::update_price_text() {
    // The price shown is what the purchase costs.
    const int price = effective_buy_price(*item_, game_.skills());
    // A price of zero or less leaves the spot blank.
    set_measured_text(price_, price > 0 ? shop_price_text(price) : std::wstring());
    update_buy_button();
}

void BuyShopScreen::GoodsUnit::update_buy_button() {
    buy_button_.set_enabled(game_.money() >= effective_buy_price(*item_, game_.skills()) &&
                            !item_->is_at_limit(game_));
}

void BuyShopScreen::GoodsUnit::buy() {
    // The button is off then; a call past it must not give the item away.
    if (!buy_button_.is_enabled())
        return;
    // Money and item both change before the callback, so the refreshed rows see the final state.
    // The clone leaves item_ in the row for further purchases.
    game_.add_money(-effective_buy_price(*item_, game_.skills()));
    game_.add_item(item_->clone());
    if (on_bought_)
        on_bought_();
    if (exclusive_)
        sold_out_ = true;
    // Computed again after the purchase because the price depends on the player's skills; this
    // also rechecks the button.
    update_price_text();
}

void BuyShopScreen::GoodsUnit::animate(float dt) {
    if (picture_)
        picture_->update(dt);
}

void BuyShopScreen::GoodsUnit::on_draw(Kavo::Graphics& g) {
    if (picture_)
        picture_->draw(&g);
    name_.draw(&g);
    if (!exclusive_)
        count_.draw(&g);
    price_.draw(&g);
}

} // namespace tarvo::verdel
