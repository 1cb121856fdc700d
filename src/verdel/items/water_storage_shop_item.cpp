/*
 * Sells water for the farm's barrels next to the offer of a bigger barrel that StorageShopItem
 * handles. The entry has two balloons, and click_control decides from the pressed flags and the
 * hover state which of the two purchases a press means. build_buttons has to run first, because it
 * sets the parent that the balloons are built on. After that, update_own_balloon and
 * on_money_changed keep the water balloon's visibility and background current.
 */
#include "verdel/items/water_storage_shop_item.h"

#include "vexlo/gui/property_control_holder.h"
#include "vexlo/gui/string_button.h"
#include "verdel/controls/buy_water_control.h"
#include "verdel/controls/controls_holder.h"
#include "verdel/farm/change_capacity_object.h"
#include "verdel/farm/farm.h"
#include "verdel/items/water.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/progress/user.h"

namespace tarvo::verdel {

namespace {

constexpr StorageShopItem::Names barrel_names{
    "root/item_names/@barrel", "root/shop_screen_farm/desc/@barrel", "shop_barrel", "barrel",
    "water_storage/buy_barrel", "root/button/buy_barrel/@label", "data/sounds/bochka_buy", 0.5f};

// Null without a session; water_allowed then answers false and build_buttons records no hint.
std::shared_ptr<User> player_of(const Game& game) { return game.session() ? game.session()->user() : nullptr; }

bool water_at_limit(Game& game) { return Water().is_at_limit(game); }

} // namespace

// The seller's own price: the sign shows water as too dear only when the seller would refuse it.
bool can_buy_water(Game& game) { return game.money() >= water_unit_price(game); }

WaterStorageShopItem::WaterStorageShopItem(Game& game) : StorageShopItem(game, barrel_names) {}

WaterStorageShopItem::~WaterStorageShopItem() = default;

std::shared_ptr<ShopItem> WaterStorageShopItem::clone() const {
    return std::make_shared<WaterStorageShopItem>(game());
}

Storage* WaterStorageShopItem::storage() const {
    const std::shared_ptr<Farm> farm = game().current_farm();
    return farm ? &farm->water_storage() : nullptr;
}

bool WaterStorageShopItem::can_hover(const ChangeCapacityObject& barrel) const {
    return barrel.fill() < 1.0f && !water_at_limit(game());
}

bool WaterStorageShopItem::water_allowed() const {
    const std::shared_ptr<Farm> farm = game().current_farm();
    const std::shared_ptr<User> player = player_of(game());
    return farm && farm->buy_water_enabled() && player && player->has_shown_hint("can_buy_water");
}

int WaterStorageShopItem::cursor_kind() const {
    return water_allowed() && (is_over_next() || hovered_picture()) ? 7 : 1;
}

std::shared_ptr<vexlo::Control> WaterStorageShopItem::click_control() {
    if (!water_allowed())
        return nullptr;
    // open_from holds water_button_pressed_ true while it opens the entry, so the water balloon
    // leads to the seller wherever the pointer is. Without that flag the press must fall on a
    // hovered barrel, with the pointer off the next barrel and its button not pressed. Null leaves
    // the press to the barrel purchase.
    if (!water_button_pressed_ && !(hovered_picture() && !is_over_next() && !next_button_pressed()))
        return nullptr;
    // The callback keeps a bare `this`, so the entry must still exist whenever the seller reports
    // a purchase.
    return std::make_shared<BuyWaterControl>(game(), [this] { water_bought(); });
}

void WaterStorageShopItem::build_buttons(ShopControl& panel) {
    set_parent(panel);
    // Without tutorials nobody tells the player about buying water: count it as told.
    if (!game().tutorials().is_enabled()) {
        if (const std::shared_ptr<User> player = player_of(game()))
            player->add_shown_hint("can_buy_water");
    }
    build_next_balloon();
    if (water_allowed())
        build_water_balloon();
}

void WaterStorageShopItem::build_water_balloon() {
    // The balloon is built once; later calls only renew its visibility.
    if (!water_balloon_.holder)
        water_balloon_.build(*parent(), balloon_path("water_storage/buy_water"),
                             can_buy_water(game()) ? "buy_img" : "cant_buy_img",
                             "root/button/shop_button_buy_water/@label",
                             [this] { open_from(*water_balloon_.button, water_button_pressed_); });
    water_balloon_.holder->set_visible(!water_at_limit(game()));
}

void WaterStorageShopItem::update_own_balloon() {
    // This only renews a balloon that exists. When water becomes allowed later, the balloon
    // appears with the next build_buttons.
    if (water_balloon_.holder && parent())
        build_water_balloon();
}

void WaterStorageShopItem::on_money_changed() {
    if (water_balloon_.holder && water_balloon_.rectangle)
        water_balloon_.choose_background(can_buy_water(game()) ? "buy_img" : "cant_buy_img");
}

void WaterStorageShopItem::water_bought() {
    // A purchase changes both how full the barrels are and whether there is room left, so the
    // pictures and the balloon are renewed together.
    refill_installed();
    update_own_balloon();
}

} // namespace tarvo::verdel
