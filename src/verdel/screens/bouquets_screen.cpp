/*
 * Builds the shop from the farm's orders and the product inventory, then keeps basket, price
 * labels, sell panel and page buttons in step with both. The basket is filled once, after the
 * tutorial has added its starter flowers, and the input handler works directly on it. Completed
 * orders reach submit_order() from a drop or a landed flight, or from on_show() when one had to
 * wait for its hint. on_calculate() runs the step in a fixed order: medal, pending lesson,
 * balloons, then the handler's flights. An inventory listener refreshes the panel for as long as
 * the screen lives.
 */
#include "verdel/screens/bouquets_screen.h"

#include <string>
#include <vector>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/string_spot.h"
#include "vexlo/gui/tooltip.h"
#include "vexlo/screens/screen_control.h"
#include "vexlo/resources/skin.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/controls/item_stat_control.h"
#include "verdel/controls/sell_products_control.h"
#include "verdel/farm/bouquet_item.h"
#include "verdel/farm/bouquet_items.h"
#include "verdel/farm/bouquet_order.h"
#include "verdel/farm/farm.h"
#include "verdel/items/product.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/progress/user.h"
#include "verdel/screens/gain_medal_screen.h"
#include "verdel/screens/game_menu_screen.h"
#include "verdel/screens/place_balloon.h"
#include "verdel/screens/skin_text.h"
#include "verdel/screens/tutorial_screen.h"

namespace tarvo::verdel {

namespace {

const std::string bouquets_screen_path = "root/bouquets_screen";
const std::string tutorial_page = "bouquets";

std::string caption_path(const char* name) { return bouquets_screen_path + "/" + name; }

} // namespace

// step_seconds_ turns the app's update step into seconds, so a step of 20 becomes 0.02; the
// flights and the back balloon's wait are counted in it. The sell panel's callback captures this
// screen, which is how a sale reaches on_product_sold().
BouquetsScreen::BouquetsScreen(GameSession& session)
    : BasicScreen(session.app()->farm_screen_system(), bouquets_screen_path),
      game_session_(&session),
      step_seconds_(float(session.app()->update_step()) / 1000.0f),
      next_button_(control(), bouquets_screen_path + "/next"),
      prev_button_(control(), bouquets_screen_path + "/prev"),
      next_button_place_(next_button_, bouquets_screen_path + "/next", false),
      prev_button_place_(prev_button_, bouquets_screen_path + "/prev", false),
      exit_button_({control(), bouquets_screen_path + "/exit", "root/button_styles/normal", nullptr}),
      screen_caption_(control(), caption_path("screen_caption"), "common"),
      bouquet_shop_caption_(control(), caption_path("bouquet_shop_caption"), "common"),
      own_basket_caption_(control(), caption_path("own_basket_caption"), "common"),
      bouquet_orders_caption_(control(), caption_path("bouquet_orders_caption"), "common"),
      sell_panel_(std::make_unique<SellProductsControl>(
          &session.game(), [this](const std::shared_ptr<Product>& product) { on_product_sold(product); })),
      fader_(*this, *session.app(), 0.25f),
      auto_bouquet_control_(session.game().current_farm()->auto_bouquet_level()) {
    status_panel_ = std::make_unique<ItemStatControl>(&control(), &game());
    status_panel_->show_day_to_come();
    // The orders must be there before the code below places them and update_tutorial() reads the
    // first one.
    farm().refill_bouquets();

    // The screen draws its background itself: the one of the location's look.
    auto& root = static_cast<vexlo::ScreenControl&>(control());
    root.set_background(nullptr);
    // Without a skin background_ stays null: the control then keeps its size and on_draw() paints
    // no background.
    if (vexlo::Skin* skin = vexlo::skin()) {
        const bool own_look = game().current_place().location == "location_5";
        background_ = skin->find_image(own_look ? "root/bouquets_screen_loc5/background" : bouquets_screen_path + "/background");
    }
    if (background_)
        control().set_dimensions({background_->GetWidth(), background_->GetHeight()});
    // The farm shop below stays bright.
    set_shade_alpha(0.0f);

    exit_button_.set_on_click([this] { close(); });
    exit_button_.set_label(skin_text("root/button/back/@label"));
    next_button_.set_on_click([this] { next_page(); });
    prev_button_.set_on_click([this] { previous_page(); });

    // The order of these two calls matters: set_up_tutorial() puts missing starter flowers into
    // the inventory, and fill_basket() reads the inventory only once.
    set_up_tutorial();
    fill_basket();

    // The handler keeps a reference to the basket, so the basket has to exist by now.
    input_handler_ = std::make_shared<InputHandler>(*this, *bouquet_items_);
    input_handler_->set_position({0, 0});
    // Lying at 0, 0 with the control's full size, the handler measures points from the same corner
    // as the screen. The size has to be final here, after the background has set it.
    input_handler_->set_dimensions(control().dimensions());
    control().add_child(*input_handler_);
    control().add_child(*sell_panel_);

    screen_caption_.spot().set_text(skin_text(bouquets_screen_path + "/@flower_shop_caption"));
    bouquet_shop_caption_.spot().set_text(skin_text(bouquets_screen_path + "/@bouquet_shop_caption"));
    own_basket_caption_.spot().set_text(skin_text(bouquets_screen_path + "/@own_basket_caption"));
    bouquet_orders_caption_.spot().set_text(skin_text(bouquets_screen_path + "/@bouquet_orders_caption"));

    // The skin counts its points from 1, so order 0 stands at bp1. The price labels take their
    // places from these positions later.
    if (vexlo::Skin* skin = vexlo::skin())
        for (int i = 0; i < farm().bouquet_count(); ++i)
            farm().bouquet(i).set_position(skin->position(bouquets_screen_path + "/bouquet_points/bp" + std::to_string(i + 1)));

    queue_tutorial_hints();
    update_tutorial();
    update_page_buttons();
    control().add_child(auto_bouquet_control_);
    // Registered after the starter flowers were added, so setting up the tutorial does not call
    // back into a half-built screen.
    inventory_listener_id_ = game().inventory_for(Product()).add_listener([this](InventoryManager*) {
        on_inventory_changed();
    });
    sell_panel_->refresh();
}

BouquetsScreen::~BouquetsScreen() {
    // The listener captured this screen; left in place, it would be called on a destroyed object
    // at the next inventory change.
    game().inventory_for(Product()).remove_listener(inventory_listener_id_);
}

Game& BouquetsScreen::game() const { return game_session_->game(); }
Farm& BouquetsScreen::farm() const { return *game().current_farm(); }
User& BouquetsScreen::player() const { return *game_session_->user(); }
bool BouquetsScreen::hint_shown(const std::string& hint) const { return player().has_shown_hint(hint); }

// Makes one flower for each stored item, so four items of one name give four flowers; without a
// product category the basket stays empty. Call it only before the input handler is made, because
// it replaces the basket object the handler refers to.
void BouquetsScreen::fill_basket() {
    bouquet_items_ = std::make_shared<BouquetItems>(&game());
    const InventoryCategory* products = game().inventory_for(Product()).find_category("product");
    if (!products)
        return;
    for (const auto& [name, items] : products->items_by_name())
        for (const InventoryItemPtr& item : items)
            if (auto product = std::dynamic_pointer_cast<Product>(item))
                bouquet_items_->add(std::make_shared<ProductBouquetItem>(product));
}

vexlo::StringSpot* BouquetsScreen::price_label(const BouquetOrder& order) const {
    const auto found = price_labels_.find(&order);
    return found == price_labels_.end() ? nullptr : found->second.get();
}

// Does nothing for an order without a label, so orders can be handed in before the first draw has
// made the labels.
void BouquetsScreen::update_price_label(const BouquetOrder& order) {
    vexlo::StringSpot* label = price_label(order);
    if (!label)
        return;
    // What handing the order in pays, in the currency the location pays in.
    const int price = farm().bouquet_payment(order);
    const vexlo::TextParams params{{L"%price%", std::to_wstring(price)}};
    const bool crystals = game().current_place().location == "location_5";
    const vexlo::Skin* skin = vexlo::skin();
    label->set_text(skin ? skin->text_with(crystals ? "root/bouquet_loc5/@price" : "root/bouquet/@price", params)
                         : std::to_wstring(price));
    // The size follows the new text, because balloon_free_areas() uses it to keep balloons off the
    // price.
    label->set_dimensions(label->text_dimensions());
    // The label starts 8 pixels above the order's own position: an order at y 200 has its price at
    // 192.
    label->set_position({order.position().x(), order.position().y() - 8});
}

void BouquetsScreen::submit_order(BouquetOrder& order) {
    game().remove_spent_items();
    farm().submit_bouquet(order);
    // The order now holds its successor, in the same place.
    game().events().bouquet_submitted(order);
    // The label is found by the order's address, which stays the same when a successor moves in;
    // only the price has to be written anew.
    update_price_label(order);
    sell_panel_->refresh();
    auto_bouquet_control_.refresh();
    queue_level_lesson();
}

void BouquetsScreen::close() { screen_system().pop_screen(); }

void BouquetsScreen::open_game_menu() {
    // The holder owns the menu while the screen system works with a plain pointer to it; on_show()
    // releases it once this screen is back.
    GameMenuScreen& menu = game_menu_.emplace<GameMenuScreen>(*game_session_);
    screen_system().push_modal_screen(&menu);
}

void BouquetsScreen::update_page_buttons() {
    next_button_.set_visible(sell_panel_->has_next_page());
    prev_button_.set_visible(sell_panel_->has_previous_page());
}

void BouquetsScreen::next_page() {
    sell_panel_->next_page();
    // The panel is refreshed before the buttons ask it which pages remain.
    sell_panel_->refresh();
    update_page_buttons();
}

void BouquetsScreen::previous_page() {
    sell_panel_->previous_page();
    sell_panel_->refresh();
    update_page_buttons();
}

void BouquetsScreen::on_inventory_changed() {
    sell_panel_->refresh();
    update_page_buttons();
    // Comes after the refresh, since the balloon is placed by the slots that now hold items.
    place_sell_balloon();
}

void BouquetsScreen::on_product_sold(const std::shared_ptr<Product>& product) {
    sell_balloon_.reset();
    // The basket is not rebuilt from the inventory, so a sold product's flower has to be taken out
    // here.
    bouquet_items_->remove_product(product.get());
}

void BouquetsScreen::on_show() {
    BasicScreen::on_show();
    game_menu_.reset();
    // The game menu's Main menu leaves the shop at once, as it leaves the farm's other screens.
    if (game_session_->leave_game_requested()) {
        screen_system().pop_screen();
        return;
    }
    player().add_shown_hint("can_buy_water");
    player().add_shown_hint("sell_prod");
    // The pointer is cleared before the order is handed in, so a waiting order is paid for once.
    if (BouquetOrder* order = std::exchange(pending_order_, nullptr))
        submit_order(*order);
    medal_screen_.reset();
}

// The early returns make a ladder: while a medal screen is held, another screen is on top or a
// lesson has just been shown, the balloons and flights stand still.
void BouquetsScreen::on_calculate() {
    BasicScreen::on_calculate();
    // The holder is emptied by on_show(), so work resumes when this screen is shown again.
    if (medal_screen_)
        return;
    const bool on_top = screen_system().top_screen() == this;
    if (on_top && game().has_gained_medal() && show_gained_medal(*game_session_, medal_screen_))
        return;
    if (!on_top)
        return;
    if (game().tutorials().show_pending(*game_session_, tutorial_page)) {
        // A lesson leaves the shop's flowers, prices and buttons in sight; in a full basket the free
        // place nearest its point may lie on any side of it.
        if (TutorialScreen* lesson = game().tutorials().current_screen()) {
            lesson->keep_in_sight(balloon_free_areas(), BalloonSearch::nearest);
            // The complete bouquet's tip means the order it completes, not a point of the basket
            // where a flower may lie.
            if (pending_order_ && lesson->hint() == "full_bouquet")
                lesson->aim_at(Kavo::Rect(pending_order_->position().x(), pending_order_->position().y(),
                                          pending_order_->size().x(), pending_order_->size().y()));
        }
        return;
    }
    // Brings up the first balloon of the tutorial once its lessons are through; when the tutorial
    // is over the call returns without making one.
    if (!drag_balloon_)
        show_drag_balloon(false);
    // This may mark the sell hint as shown, which lets the back balloon begin its wait in the same
    // step.
    update_sell_balloon();
    update_back_balloon();
    input_handler_->update(step_seconds_);
}

void BouquetsScreen::make_price_labels() {
    // A filled map means the labels were made already, so on_draw() and balloon_free_areas() can
    // both call this freely.
    if (!price_labels_.empty())
        return;
    vexlo::Skin* skin = vexlo::skin();
    Kavo::Font* font = skin ? skin->find_font("root/bouquets_shop/font") : nullptr;
    for (int i = 0; i < farm().bouquet_count(); ++i) {
        const BouquetOrder& order = farm().bouquet(i);
        auto label = std::make_shared<vexlo::StringSpot>();
        label->set_font(font);
        label->set_color(Kavo::Color(0, 0, 0));
        // Stored before the update below, which looks the label up in this map.
        price_labels_[&order] = std::move(label);
        update_price_label(order);
    }
}

// Later drawing covers earlier: the flowers of the basket lie over orders and captions, and the
// prices go on last.
void BouquetsScreen::on_draw(Kavo::Graphics& g) {
    if (background_)
        g.DrawImage(background_, 0, 0);
    make_price_labels();
    for (int i = 0; i < farm().bouquet_count(); ++i)
        farm().bouquet(i).draw(g);
    for (const TextSpotProp* caption : {&screen_caption_, &bouquet_shop_caption_, &own_basket_caption_,
                                        &bouquet_orders_caption_})
        caption->spot().draw(&g);
    bouquet_items_->draw(g);
    for (const auto& [order, label] : price_labels_)
        label->draw(&g);
}

} // namespace tarvo::verdel
