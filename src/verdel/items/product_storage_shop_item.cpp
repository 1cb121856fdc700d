/*
 * Adds selling to a storage shop entry. A sell balloon is kept beside the balloon of the next box,
 * and both its button and a press on an installed box lead to a modal selling screen; other
 * presses fall through to the offer of the next box. The sell balloon is built once, and later
 * calls only show or hide it by the number of stored products.
 */
#include "verdel/items/product_storage_shop_item.h"

#include "tarvo/logger.h"
#include "vexlo/gui/string_button.h"
#include "verdel/controls/controls_holder.h"
#include "verdel/farm/farm.h"
#include "verdel/items/product.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/screens/bouquets_screen.h"

namespace tarvo::verdel {

namespace {

Logger box_channel("verdel.shop", Logger::error_flag);

constexpr StorageShopItem::Names box_names{
    "root/item_names/@box", "root/shop_screen_farm/desc/@box", "shop_box", "box",
    "product_storage/buy_box", "root/button/buy_box/@label", "data/sounds/box_buy", 0.75f};

} // namespace

ProductStorageShopItem::ProductStorageShopItem(Game& game) : StorageShopItem(game, box_names) {}

ProductStorageShopItem::~ProductStorageShopItem() = default;

std::shared_ptr<ShopItem> ProductStorageShopItem::clone() const {
    return std::make_shared<ProductStorageShopItem>(game());
}

Storage* ProductStorageShopItem::storage() const {
    const std::shared_ptr<Farm> farm = game().current_farm();
    return farm ? &farm->product_storage() : nullptr;
}

bool ProductStorageShopItem::can_hover(const ChangeCapacityObject&) const { return game().day() != 0; }

int ProductStorageShopItem::cursor_kind() const { return is_over_next() || hovered_picture() ? 7 : 1; }

bool ProductStorageShopItem::click(ShopControl&) {
    // The sell button's flag decides first. A hovered box opens the selling screen only when the
    // next box's button was not the thing pressed.
    if (sell_button_pressed_ || (hovered_picture() && !next_button_pressed())) {
        open_selling_screen();
        return true;
    }
    return !next_picture();
}

void ProductStorageShopItem::open_selling_screen() {
    GameSession* session = game().session();
    if (!session || !session->app()) {
        box_channel.entry() << "No game session to open the selling screen in" << std::endl;
        return;
    }
    // The screen system receives a bare pointer, so this member is what keeps the screen alive
    // while it is open.
    selling_screen_ = std::make_shared<BouquetsScreen>(*session);
    session->app()->farm_screen_system().push_modal_screen(selling_screen_.get());
}

void ProductStorageShopItem::build_buttons(ShopControl& panel) {
    // Must come first: build_sell_balloon dereferences parent().
    set_parent(panel);
    build_next_balloon();
    build_sell_balloon();
}

void ProductStorageShopItem::build_sell_balloon() {
    // The button's handler passes on sell_button_pressed_, the flag that click tests.
    if (!sell_balloon_.holder)
        sell_balloon_.build(*parent(), balloon_path("product_storage/sell_prod"), "buy_img",
                            "root/button/shop_button_sell_prod/@label",
                            [this] { open_from(*sell_balloon_.button, sell_button_pressed_); });
    // An unnamed product is enough here: it only leads to the right inventory and category key.
    const Product product;
    const InventoryCategory* products = game().inventory_for(product).find_category(product.type_key());
    sell_balloon_.holder->set_visible(products && products->total_count() > 0);
}

void ProductStorageShopItem::update_own_balloon() {
    if (sell_balloon_.holder && parent())
        build_sell_balloon();
}

} // namespace tarvo::verdel
