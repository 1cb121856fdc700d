/*
 * Lists what the player can sell to a trader and pays for it item by item or by the whole row.
 * Showing the screen rebuilds the rows from the inventories; the buttons of a row then pay the
 * money, mark items as spent and have the game remove them. A row that runs empty only raises a
 * flag, and the screen's next on_calculate() takes it out and closes the gap.
 */
#include "verdel/screens/sell_shop_screen.h"

#include "vexlo/gui/basic_spot.h"
#include "vexlo/audio/sounds.h"
#include "verdel/farm/farm.h"
#include "verdel/items/inventory_manager.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/progress/skills.h"
#include "verdel/screens/shop_screen_text.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

SellShopScreen::SellShopScreen(GameSession& session, Trader& trader)
    : TraderScreen(session, trader, "root/shop_screens/sell_shop_screen") {}

SellShopScreen::~SellShopScreen() = default;

void SellShopScreen::on_show() {
    BasicScreen::on_show();
    rebuild_rows();
}

// Safe to repeat: the old rows are first detached from the control and then dropped, so a second
// showing does not leave stale rows on screen.
void SellShopScreen::rebuild_rows() {
    for (const auto& row : rows_)
        row->remove_from_parent();
    rows_.clear();
    Game& game = session_.game();
    Trader::ItemsByName items;
    trader_.collect_sellable(game.inventory(), items);
    add_rows(items);
    trader_.collect_sellable(game.current_farm()->inventory(), items);
    add_rows(items);
    layout_rows();
}

void SellShopScreen::add_rows(const Trader::ItemsByName& items) {
    for (const auto& [name, list] : items) {
        // A row reads the first item of its list while it is being built, so an empty list must
        // not reach GoodsUnit.
        if (list.empty())
            continue;
        auto row = std::make_shared<GoodsUnit>(session_.game(), list);
        control().add_child(*row);
        rows_.push_back(std::move(row));
    }
}

void SellShopScreen::layout_rows() { layout_shop_rows(rows_, money_spot()); }


// Sold-out rows are removed here and not in the sale itself, because a sale runs inside a callback
// of a button that the row owns; dropping the row there could destroy the button during its own
// click.
void SellShopScreen::on_calculate() {
    BasicScreen::on_calculate();
    bool changed = false;
    for (auto row = rows_.begin(); row != rows_.end();) {
        if ((*row)->is_sold_out()) {
            (*row)->remove_from_parent();
            // erase() gives the next row, so this path must not advance the iterator again.
            row = rows_.erase(row);
            changed = true;
            continue;
        }
        (*row)->animate(step_seconds_);
        ++row;
    }
    // One new layout covers all removals of the step. Cells are numbered from the list order, so
    // when the second of three rows goes, the third moves to "item_2".
    if (changed) {
        layout_rows();
        control().mark_dirty();
    }
}



// Needs a non-empty list. items_ is declared before picture_, and so is filled before the picture
// is made from its first item; swapping the two fields would read an empty list.
SellShopScreen::GoodsUnit::GoodsUnit(Game& game, std::list<InventoryItemPtr> items)
    : game_(game),
      items_(std::move(items)),
      picture_(items_.front()->create_shop_picture()),
      sell_button_(*this, "", "root/button/shop", "root/button/shop/sell"),
      sell_all_button_(*this, "", "root/button/shop", "root/button/shop/sell_all") {
    sell_button_.set_on_click([this] { sell_one(); });
    sell_all_button_.set_on_click([this] { sell_all(); });
    if (picture_)
        play_shop_picture(*picture_);
    for (vexlo::StringSpot* spot : {&name_, &count_, &price_})
        style_shop_text(*spot);
    const InventoryItem& first = *items_.front();
    set_measured_text(name_, skin_text("root/item_names/@" + first.name()));
    update_count_text();
    // The price shown is what a sale pays.
    set_measured_text(price_, shop_price_text(effective_sell_price(first, game_.skills())));

    // The table comes after the texts are set, since they give the spots their sizes, and its
    // bounds become the size of the row.
    vexlo::LayoutTable table(skin_file_path(), "root/shop_screens/sell_shop_screen/item_table");
    if (picture_)
        table.place_spot(*picture_, "item_image");
    table.place_control(sell_button_, "action_1");
    table.place_control(sell_all_button_, "action_2");
    table.place_spot(name_, "item_name");
    table.place_spot(count_, "item_count");
    table.place_spot(price_, "item_price");
    table.layout();
    set_dimensions(table.bounds());
}

SellShopScreen::GoodsUnit::~GoodsUnit() = default;

void SellShopScreen::GoodsUnit::update_count_text() {
    set_measured_text(count_,
                      skin_text_with("root/shop_item/@count", {{L"%count%", std::to_wstring(items_.size())}}));
}

// Price and mark both need the front item, so they come before the pop. The row lets go of the
// item before the game removes the spent ones.
void SellShopScreen::GoodsUnit::sell_one() {
    if (items_.empty())
        return;
    vexlo::play_sound("data/sounds/sell_one");
    game_.add_money(effective_sell_price(*items_.front(), game_.skills()));
    items_.front()->mark_spent();
    items_.pop_front();
    if (items_.empty())
        sold_out_ = true;
    else
        update_count_text();
    mark_dirty();
    game_.remove_spent_items();
}

// The first item's price counts for the whole row: four items at 15 pay 60. The sum is taken
// before the list is cleared, as it needs both the front item and the count.
void SellShopScreen::GoodsUnit::sell_all() {
    if (items_.empty())
        return;
    vexlo::play_sound("data/sounds/sell_all");
    game_.add_money(effective_sell_price(*items_.front(), game_.skills()) * int(items_.size()));
    for (const InventoryItemPtr& item : items_)
        item->mark_spent();
    items_.clear();
    sold_out_ = true;
    mark_dirty();
    game_.remove_spent_items();
}

void SellShopScreen::GoodsUnit::animate(float dt) {
    if (picture_)
        picture_->update(dt);
}

void SellShopScreen::GoodsUnit::on_draw(Kavo::Graphics& g) {
    if (picture_)
        picture_->draw(&g);
    name_.draw(&g);
    count_.draw(&g);
    price_.draw(&g);
}

} // namespace tarvo::verdel
