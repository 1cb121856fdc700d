/*
 * Builds the price balloon of a shop entry on the shop panel and keeps it in step with the game's
 * money. build_buttons creates the holder first, then the background, button and price text on it,
 * reading their looks from the set at balloon_key(); update redoes the background and text when
 * the sum has changed. Both rely on the virtual price(), so a derived entry's own price decides
 * what is shown and whether it counts as affordable. The button's handler keeps plain references
 * to the entry and the panel, so both must be alive while it can be pressed.
 */
#include "verdel/items/price_shop_item.h"

#include "kavo/graphics/dd_image.h"
#include "tarvo/properties/property_manager.h"
#include "vexlo/gui/property_control_holder.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/resources/skin.h"
#include "verdel/controls/controls_holder.h"
#include "verdel/controls/shop_control.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/model/format_thousands.h"
#include "verdel/model/game.h"
#include "verdel/model/resource_manager.h"

namespace tarvo::verdel {

namespace {

// Without a skin the key itself comes back, widened character by character, so a label then shows
// its path.
std::wstring price_skin_text(const std::string& key) {
    const vexlo::Skin* skin = vexlo::skin();
    return skin ? skin->text(key) : std::wstring(key.begin(), key.end());
}

// A property of the language set, empty when missing.
std::string language_text(const std::string& path, const std::string& name) {
    properties::PropertyManager* manager = vexlo::language_property_manager();
    const properties::Properties* set = manager ? manager->find_properties(path) : nullptr;
    const properties::Property* property = set ? set->find_property(name) : nullptr;
    return property ? property->value() : std::string();
}

} // namespace

std::wstring price_with_delimiter(int price) {
    return format_thousands(price, price_skin_text("root/delimiter/@text"));
}

std::wstring price_line(const std::wstring& price) {
    const vexlo::TextParams params{{L"%price%", price}};
    const std::string key = "root/shop_screen_farm/price/@text";
    const vexlo::Skin* skin = vexlo::skin();
    return skin ? skin->text_with(key, params)
                : vexlo::replace_placeholders(std::wstring(key.begin(), key.end()), params);
}

PriceShopItem::PriceShopItem(Game& game, std::string name)
    : game_(&game), name_(std::move(name)), last_money_(game.money()) {}

PriceShopItem::~PriceShopItem() = default;

// The location is read anew on each call, so the key follows the current place. For the name
// "altar" it ends in "/click_obj_buttons/altar".
std::string PriceShopItem::balloon_key() const {
    return "root/locations/" + game_->current_place().location + "/shop_control/click_obj_buttons/" + name_;
}

// Needs balloon_ to exist. Money equal to the price is enough: 500 against a price of 500 gives
// "buy_img", 499 gives "cant_buy_img".
void PriceShopItem::choose_background() {
    const char* picture = game_->money() >= price() ? "buy_img" : "cant_buy_img";
    balloon_->set_background(ResourceManager::instance()->image("shop", language_text(balloon_key(), picture)));
}

void PriceShopItem::build_buttons(ShopControl& panel) {
    const std::string key = balloon_key();
    // The parts go before the holder they were constructed on, so a second build never leaves one
    // of them referring to a released holder.
    price_text_.reset();
    balloon_rectangle_.reset();
    button_.reset();
    balloon_.reset();

    balloon_ = std::make_shared<ControlsHolder>();
    panel.add_child(*balloon_);
    balloon_rectangle_ = std::make_shared<vexlo::PropertyControlHolder>(*balloon_, key, false);
    choose_background();

    button_ = std::make_shared<vexlo::StringButton>(
        vexlo::StringButton::Params{*balloon_, key + "/button", "root/button_styles/shop", nullptr});
    button_->set_label(price_skin_text("root/button/buy_" + name_ + "/@label"));
    button_->relayout();

    price_text_ = std::make_shared<TextSpotProp>(*balloon_, key + "/price", "shop");
    price_text_->spot().set_horizontal_center(1);
    price_text_->spot().set_text(price_line(price_with_delimiter(price())));

    balloon_->add_control(button_);
    balloon_->add_spot(price_text_->spot_holder());
    balloon_->fit_to_background();

    // Fixed now: moving the balloon later does not move where the popup opens.
    // The popup grows in the panel's coordinates.
    const math::Point2<int> corner = button_->absolute_position();
    const math::Point2<int> origin = panel.absolute_position();
    const math::Dimensions2<int> size = button_->dimensions();
    // The button's centre relative to the panel: a corner at (300, 200), a panel at (100, 50) and
    // a size of 60 by 20 give (230, 160).
    const math::Point2<int> centre(corner.x() - origin.x() + size.width() / 2,
                                   corner.y() - origin.y() + size.height() / 2);
    button_->set_on_click([this, &panel, centre] { panel.show_item_popup(*this, centre); });

    balloon_rectangle_->set_dimensions(balloon_->dimensions());
}

bool PriceShopItem::update(float) {
    if (game_->money() == last_money_)
        return false;
    // The money may change before build_buttons has run. Then there is nothing to redo, but the
    // change is still recorded and reported.
    if (balloon_ && balloon_rectangle_)
        choose_background();
    if (price_text_)
        price_text_->spot().set_text(price_line(std::to_wstring(price())));
    last_money_ = game_->money();
    return true;
}

void PriceShopItem::hide_price() {
    if (balloon_)
        balloon_->hide();
}

void PriceShopItem::set_button_label(const std::string& suffix) {
    button_->set_label(price_skin_text("root/button/buy_" + suffix + "/@label"));
}

} // namespace tarvo::verdel
