/*
 * Sells water one unit at a time or until the player is full or out of money. The constructor
 * creates buttons and text spots, binds their look to properties under one layout path, and then
 * fills in the state. Both purchase methods add the water, take the money, refresh buttons and
 * texts and finally call bought_. They do not check money or room before the first unit;
 * refresh_buttons guards that by disabling both buttons. It also closes the popup when no more
 * water fits.
 */
#include "verdel/controls/buy_water_control.h"

#include "kavo/graphics/color_updater.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/gui/events.h"
#include "vexlo/gui/property_spot_holder.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/gui/string_spot.h"
#include "vexlo/gui/text_spot.h"
#include "vexlo/resources/skin.h"
#include "vexlo/audio/sounds.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/farm/farm.h"
#include "verdel/items/water.h"
#include "verdel/model/format_thousands.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

namespace {

// Root of the property paths; the buttons, text spots, price label and control size are all looked
// up below it.
const std::string layout = "root/controls/buy_water";

std::unique_ptr<vexlo::StringButton> make_button(vexlo::Control& parent, const std::string& name,
                                                 const std::string& label_key, std::function<void()> on_click) {
    // The name selects the button's layout, while the label text comes from a separate skin key.
    auto button = std::make_unique<vexlo::StringButton>(
        vexlo::StringButton::Params{parent, layout + "/" + name, "root/button_styles/normal", nullptr});
    button->set_on_click(std::move(on_click));
    button->set_label(vexlo::skin()->text("root/button/" + label_key + "/@label"));
    return button;
}

// "font" (a skin font id) and "color" of the holder's set style the spot, now and on every change.
template <class Spot>
std::unique_ptr<vexlo::PropertySpotHolder> style_spot(Spot& spot, vexlo::Control& control, const std::string& name) {
    // The callbacks hold the spot by reference, so the holder must not outlive it. The class
    // declares its spots before their holders, and members are destroyed in reverse order.
    auto holder = std::make_unique<vexlo::PropertySpotHolder>(spot, control, layout + "/" + name, false, false);
    // An empty id clears the font instead of looking it up.
    holder->value("font", "", properties::make_string_callback_updater([&spot](const std::string& font) {
                      spot.set_font(font.empty() ? nullptr : vexlo::skin()->find_font(font));
                  }));
    holder->color_value(
        "color", Kavo::Color(255, 255, 255),
        properties::make_color_callback_updater([&spot](const Kavo::Color& colour) { spot.set_color(colour); }));
    return holder;
}

} // namespace

BuyWaterControl::BuyWaterControl(Game& game, std::function<void()> bought)
    : game_(&game),
      bought_(std::move(bought)),
      title_(std::make_unique<vexlo::TextSpot>()),
      description_(std::make_unique<vexlo::TextSpot>()),
      water_line_(std::make_unique<vexlo::StringSpot>()),
      money_line_(std::make_unique<vexlo::StringSpot>()) {
    buy_button_ = make_button(*this, "buy", "buy_water", [this] { buy_one(); });
    buy_all_button_ = make_button(*this, "buy_all", "buy_water_all", [this] { buy_all(); });
    exit_button_ = make_button(*this, "exit", "buy_water_exit", [this] { exit(); });
    title_holder_ = style_spot(*title_, *this, "title");
    description_holder_ = style_spot(*description_, *this, "desc");
    water_holder_ = style_spot(*water_line_, *this, "water");
    money_holder_ = style_spot(*money_line_, *this, "money");
    control_holder_ = std::make_unique<vexlo::VexloPropertyHolder>(layout, false);
    // 400x300 is the size used when the property is not set. The callback passes the value on to
    // the control.
    control_holder_->dimensions_value("dimensions", {400, 300},
                                      properties::make_dimensions_callback_updater(
                                          [this](const math::Dimensions2<int>& size) { set_dimensions(size); }));
    price_label_ = std::make_unique<TextSpotProp>(*this, layout + "/water_price", "common");

    const vexlo::Skin& skin = *vexlo::skin();
    // Title and description are set only here; the refresh methods leave them alone.
    title_->set_text(skin.text(text_path() + "/@title"));
    description_->set_text(skin.text(text_path() + "/@desc"));
    refresh_buttons();
    refresh_texts();
}

BuyWaterControl::~BuyWaterControl() = default;

std::string BuyWaterControl::text_path() const {
    // Selects the text set by the player's current place, so the same dialog has its own wording
    // at "location_5".
    return game_->current_place().location == "location_5" ? "root/buy_water_loc5" : "root/buy_water";
}

int BuyWaterControl::water_price() const { return water_unit_price(*game_); }

void BuyWaterControl::refresh_buttons() {
    // A temporary unit serves to ask whether the limit for water is reached; it is not added to
    // the inventory.
    const bool full = Water().is_at_limit(*game_);
    const bool enabled = game_->money() >= water_price() && !full;
    buy_button_->set_enabled(enabled);
    buy_all_button_->set_enabled(enabled);
    // The purchase methods go on to refresh the texts and call bought_ after this, so close() must
    // leave the control alive until they return.
    if (full)
        close();
}

void BuyWaterControl::refresh_texts() {
    const vexlo::Skin& skin = *vexlo::skin();
    vexlo::TextParams price;
    // The price is asked for again on each refresh instead of being stored, so the label shows the
    // current one.
    price[L"%price%"] = std::to_wstring(water_price());
    price_label_->spot().set_text(skin.text_with("root/button/water_price/@label", price));

    const Water water;
    const std::shared_ptr<Farm> farm = game_->current_farm();
    vexlo::TextParams counts;
    counts[L"%current%"] = std::to_wstring(game_->inventory_for(water).item_count(water));
    // Without a current farm the capacity is shown as 0.
    counts[L"%total%"] = std::to_wstring(farm ? farm->water_capacity() : 0);
    water_line_->set_text(skin.text_with(text_path() + "/@water", counts));
    // Centring is requested again after each new text, whose width may have changed.
    water_line_->set_centered();

    vexlo::TextParams money;
    money[L"%money%"] = format_thousands(game_->money(), skin.text("root/delimiter/@text"));
    money_line_->set_text(skin.text_with(text_path() + "/@money", money));
    money_line_->set_centered();
}

void BuyWaterControl::buy_one() {
    vexlo::play_sound("data/sounds/buy_water");
    game_->add_item(std::make_shared<Water>());
    // The price is read after the unit has been added, the same order as in buy_all.
    game_->add_money(-water_price());
    refresh_buttons();
    refresh_texts();
    if (bought_)
        bought_();
}

void BuyWaterControl::buy_all() {
    vexlo::play_sound("data/sounds/buy_water_all");
    // The button is usable only when one unit fits and is affordable.
    for (;;) {
        // Each round needs a new object, because the inventory is handed a shared pointer to it.
        const auto water = std::make_shared<Water>();
        game_->add_item(water);
        const int price = water_price();
        game_->add_money(-price);
        // Tested after the purchase, since the first unit is already known to fit and be
        // affordable. With 35 money and a price of 10 the loop buys three units and stops at 5;
        // with room for only two it stops at 15. The price is at least 1, so the money falls each
        // round and the loop ends.
        if (water->is_at_limit(*game_) || game_->money() < price)
            break;
    }
    refresh_buttons();
    refresh_texts();
    // Runs once for the whole batch, after the buttons and texts have been refreshed.
    if (bought_)
        bought_();
}

void BuyWaterControl::exit() { close(); }

// Takes every event while open, so nothing else gets to react to it.
vexlo::AcceptResult BuyWaterControl::accepts_event(const vexlo::events::Event&) { return vexlo::AcceptResult(true); }

// Esc leaves the seller as Done does, as it leaves every other dialog of the shop.
vexlo::ProcessResult BuyWaterControl::process_event(const vexlo::events::Event& event) {
    // 27 is Esc. Other events are reported as handled too, although nothing is done with them
    // here.
    if (const auto* key = dynamic_cast<const vexlo::KeyPressEvent*>(&event); key != nullptr && key->key() == 27)
        exit();
    return vexlo::ProcessResult(true);
}

void BuyWaterControl::on_draw(Kavo::Graphics& g) {
    title_->draw(&g);
    description_->draw(&g);
    water_line_->draw(&g);
    money_line_->draw(&g);
    // The price label draws through the spot it owns, unlike the four lines above, which are
    // members of this control.
    price_label_->spot().draw(&g);
}

} // namespace tarvo::verdel
