/*
 * Runs the farm shop as a screen: each step it updates the panel, then handles at most one
 * interruption, such as a medal or the menu, before tutorial tips, item reloads and the start-day
 * balloon. Screens pushed on top are held in members and released in on_show(), when this screen
 * is uncovered. The warning question works the same way: its answer is only stored, and on_show()
 * acts on it. Leaving goes through a pop, either back to the town or followed by the start-day
 * callback.
 */
#include "verdel/screens/shop_screen_farm.h"

#include "kavo/graphics/image_font.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/gui/property_control_holder.h"
#include "vexlo/gui/static_text.h"
#include "vexlo/gui/tooltip.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/field_areas.h"
#include "verdel/farm/ridge.h"
#include "verdel/items/product.h"
#include "verdel/items/ridges_shop_item.h"
#include "verdel/items/water.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/model/resource_manager.h"
#include "verdel/model/user_options.h"
#include "verdel/screens/gain_medal_screen.h"
#include "verdel/screens/game_menu_screen.h"
#include "verdel/screens/message_screen.h"
#include "verdel/screens/place_balloon.h"
#include "verdel/screens/skin_text.h"
#include "verdel/screens/tutorial_screen.h"

namespace tarvo::verdel {

namespace {

const std::string shop_screen_farm_screen_path = "root/shop_screen_farm";
const std::string shop_button_style = "root/button_styles/normal";
// The start-day balloon shows only on the days before this one.
constexpr int first_day_without_balloon = 3;
const std::string new_beds_hint = "new_ridge";

// What the farm's storages hold before the day starts.
struct FarmStock {
    int water = 0;
    int products = 0;
};

// The Water and Product made here are only probes for finding the right inventory. Water is
// counted as one item kind, products as the total of their whole category, which stays 0 when the
// category does not exist.
FarmStock stock_of(Game& game) {
    FarmStock stock;
    const Water water;
    stock.water = game.inventory_for(water).item_count(water);
    const Product product;
    if (const InventoryCategory* products = game.inventory_for(product).find_category("product"))
        stock.products = products->total_count();
    return stock;
}

} // namespace

// The update step is in milliseconds and is kept in seconds for the panel and the balloon
// countdown: a step of 20 becomes 0.02. The tutorial page depends on the place, "shop_" followed
// by its location.
ShopScreenFarm::ShopScreenFarm(GameSession& session, std::function<void()> on_start_day)
    : BasicScreen(session.app()->farm_screen_system(), shop_screen_farm_screen_path),
      game_session_(&session),
      shop_panel_(control(), *session.game().current_farm()),
      to_town_button_({control(), shop_screen_farm_screen_path + "/to_town", shop_button_style, nullptr}),
      step_seconds_(float(session.app()->update_step()) / 1000.0f),
      on_start_day_(std::move(on_start_day)),
      start_day_button_({control(), shop_screen_farm_screen_path + "/start_day", shop_button_style, nullptr}),
      input_handler_(std::make_shared<InputHandler>(*this)),
      fader_(*this, *session.app(), 0.25f),
      tutorial_page_("shop_" + session.game().current_place().location) {
    control().add_child(*input_handler_);
    // Between days the panel names the day the player prepares for, as in the town.
    shop_panel_.status_panel().show_day_to_come();
    to_town_button_.set_on_click([this] { go_to_town(); });
    to_town_button_.set_label(skin_text("root/button/to_town_from_shop/@label"));
    start_day_button_.set_on_click([this] { on_start_day_click(); });
    start_day_button_.set_label(skin_text("root/button/start_new_day/@label"));
}

// Members are destroyed in reverse order of declaration, so the balloon's placement goes before
// the balloon it refers to, as in close_start_day_balloon().
ShopScreenFarm::~ShopScreenFarm() = default;

void ShopScreenFarm::on_calculate() {
    BasicScreen::on_calculate();
    shop_panel_.update(step_seconds_);
    // The panel above keeps moving under a covering screen, but nothing below may open a second
    // screen or run the countdown then.
    if (medal_screen_ || screen_system().top_screen() != this)
        return;
    Game& game = game_session_->game();
    if (game.has_gained_medal() && show_gained_medal(*game_session_, medal_screen_))
        return;
    if (shop_panel_.menu_requested()) {
        // Cleared before the menu opens, or the same request would open it again once the player
        // returns.
        shop_panel_.clear_menu_request();
        GameMenuScreen& menu = game_menu_.emplace<GameMenuScreen>(*game_session_);
        screen_system().push_modal_screen(&menu);
        return;
    }
    // A tip does not end the step: the reload and the countdown below still run in it.
    if (game.tutorials().show_pending(*game_session_, tutorial_page_))
        if (TutorialScreen* tip = game.tutorials().current_screen())
            fit_tip(*tip);
    // on_show() only asks for the reload; it happens here, once the screen is on top and no medal
    // or menu has taken the step.
    if (reload_items_) {
        reload_items_ = false;
        shop_panel_.load_items();
    }
    // The countdown stands still while a balloon is up and until the first plant is bought, so its
    // ten seconds do not run out during the first purchase.
    if (start_balloon_ || !shop_panel_.first_vegetation_bought())
        return;
    balloon_countdown_ -= step_seconds_;
    if (balloon_countdown_ <= 0 && game.day() < first_day_without_balloon) {
        balloon_countdown_ = balloon_period_;
        show_start_day_balloon();
    }
}

// Gathers the rectangles the tip should not cover and hands them over in one list, then aims the
// tip if it is the one about new beds. It works from what is visible at this moment, so it is
// called right after a tip was shown.
void ShopScreenFarm::fit_tip(TutorialScreen& tip) {
    // A tip over the shop leaves its signs and buttons, the beds for sale and the well, power-ups, barrel
    // and crate on offer in sight as well as the field.
    std::vector<Kavo::Rect> areas = field_areas(shop_panel_.farm());
    const std::vector<Kavo::Rect> for_sale = beds_for_sale_areas(shop_panel_.farm());
    areas.insert(areas.end(), for_sale.begin(), for_sale.end());
    const std::vector<Kavo::Rect> well = well_areas(shop_panel_.farm());
    areas.insert(areas.end(), well.begin(), well.end());
    std::vector<Kavo::Rect> signs;
    shop_panel_.shown_sign_areas(signs);
    areas.insert(areas.end(), signs.begin(), signs.end());
    shop_panel_.offered_figure_areas(signs);
    areas.insert(areas.end(), signs.begin(), signs.end());
    for (const vexlo::StringButton* button : {&to_town_button_, &start_day_button_})
        if (button->is_visible())
            areas.push_back(control_area(*button));
    // Any of the four balloons may be absent, and one that exists may be detached or hidden; only
    // those really on screen take up room.
    for (const vexlo::Tooltip* balloon : {shop_panel_.first_vegetation_balloon(), shop_panel_.sell_products_balloon(),
                                          shop_panel_.buy_water_balloon(), start_balloon_.get()})
        if (balloon != nullptr && balloon->parent() != nullptr && balloon->is_visible())
            areas.push_back(control_area(*balloon));
    tip.keep_in_sight(std::move(areas));
    // The new-beds tip means the sign of the bed for sale, which hangs under its farm's beds.
    if (tip.hint() != new_beds_hint)
        return;
    // Without a bed for sale, or with an empty sign area, the tip keeps its usual aim.
    if (const RidgesShopItem* beds = shop_panel_.ridges_item())
        if (const Kavo::Rect sign = beds->ridge_sign_area(); sign.mWidth > 0 && sign.mHeight > 0)
            tip.aim_at(sign);
}

// Runs on first showing and again whenever a covering screen has gone, so it also clears up after
// the menu, the medal and the question.
void ShopScreenFarm::on_show() {
    BasicScreen::on_show();
    set_ridge_holders_in_shop(true);
    // With a load pending, the held screens are left as they are and nothing is reloaded.
    if (game_session_->pending_load() != -1)
        return;
    game_menu_.reset();
    medal_screen_.reset();
    // Tested before the warning's answer, so a request to leave the game wins over starting the
    // day.
    if (game_session_->leave_game_requested()) {
        screen_system().pop_screen();
        return;
    }
    if (warning_screen_) {
        // The question is released before start_day() pops this screen. With the answer no,
        // control falls through to the reload and the shop goes on.
        warning_screen_.reset();
        if (warning_accepted_) {
            start_day();
            return;
        }
    }
    reload_items_ = true;
}

// Also runs when a screen covers the shop, so the balloon does not stay up beneath it; the
// countdown can bring it back later.
void ShopScreenFarm::on_hide() {
    BasicScreen::on_hide();
    close_start_day_balloon();
    set_ridge_holders_in_shop(false);
}

void ShopScreenFarm::go_to_town() {
    // Set before the pop, so the opener can tell this exit from a started day. It stays true for
    // the rest of the screen's life.
    left_town_ = true;
    screen_system().pop_screen();
}

// Without a callback the screen stays open, since popping it would leave no one to run the day.
// The pop comes first, so the callback starts from the screen below.
void ShopScreenFarm::start_day() {
    if (!on_start_day_)
        return;
    screen_system().pop_screen();
    on_start_day_();
}

void ShopScreenFarm::on_start_day_click() {
    // The hint is asked for on each click, before the test, so that a player without a plant gets
    // a response instead of a dead button.
    shop_panel_.show_first_vegetation_hint();
    if (!shop_panel_.first_vegetation_bought())
        return;
    close_start_day_balloon();
    const std::wstring warning = farm_warning();
    if (warning.empty()) {
        start_day();
        return;
    }
    MessageScreen& question = warning_screen_.emplace<MessageScreen>(
        *game_session_->app(), 1, warning, [this](int32_t answer) { on_warning_answer(answer); });
    screen_system().push_modal_screen(&question);
}

void ShopScreenFarm::on_warning_answer(int32_t answer) { warning_accepted_ = answer == MessageScreen::yes; }

// Compares the stock with the planted beds and picks one text. The option for game warnings turns
// all of it off.
std::wstring ShopScreenFarm::farm_warning() const {
    if (!option_game_warnings())
        return {};
    Game& game = game_session_->game();
    const std::shared_ptr<Farm> farm = game.current_farm();
    const FarmStock stock = stock_of(game);
    const int planted = farm->planted_ridge_count();
    const int capacity = farm->product_capacity();
    // Water is low when there are fewer units than planted beds and there is still room to buy
    // more: 3 units for 5 beds with a capacity of 10 warns, but a full barrel of 3 does not. A
    // farm with a well, or one that cannot buy water, never warns of it.
    const bool low_water = farm->buy_water_enabled() && !farm->has_well_control() && stock.water < planted &&
                           stock.water < farm->water_capacity();
    // Asks for two free places per planted bed. With capacity 20, 12 products and 5 beds, 8 places
    // are left for 10, so it warns; an empty storage never does.
    const bool low_storage = stock.products >= 1 && capacity - stock.products < 2 * planted;
    // A full storage alone never stops the day.
    if (!low_water && !low_storage)
        return {};
    // Reached only when one of the two tests has failed. The text for a full storage goes before
    // both others, and low water before low storage.
    if (stock.products == capacity)
        return skin_text("root/farm_warning/@full_storage");
    return skin_text(low_water ? "root/farm_warning/@low_water" : "root/farm_warning/@low_storage_capacity");
}

// Must be called with no balloon up, which on_calculate() checks: the placement refers to the
// balloon, so replacing a live one would leave the old placement without its target.
void ShopScreenFarm::show_start_day_balloon() {
    start_balloon_ = std::make_unique<vexlo::Tooltip>("root/tutorial/baloon");
    start_balloon_place_ = std::make_unique<vexlo::PropertyControlHolder>(
        *start_balloon_, shop_screen_farm_screen_path + "/show_start_tt", false);
    auto text = std::make_shared<vexlo::StaticText>();
    text->set_text(skin_text("root/tutorial/@start_day_baloon"));
    ResourceManager* fonts = ResourceManager::instance();
    const std::string font = start_balloon_place_->value("font", "");
    text->set_font(fonts && !font.empty() ? fonts->font("common", font) : nullptr);
    // Ownership of the text moves into the balloon below, so the colour callback keeps a plain
    // pointer. That pointer is good only as long as the balloon holds the text.
    vexlo::StaticText* recoloured = text.get();
    text->set_color(start_balloon_place_->color_value(
        "color", Kavo::Color(0, 0, 0), properties::make_callback_updater<const std::string&>([recoloured](const std::string& value) {
            recoloured->set_color(vexlo::read_color(value));
        })));
    text->set_dimensions({800, 0});
    text->fit_to_text();
    start_balloon_->flip_vertically();
    start_balloon_->set_content(std::move(text));
    // Read after the content is set, so that the placement works with the size of the filled
    // balloon.
    start_balloon_place_->set_dimensions(start_balloon_->dimensions());
    control().add_child(*start_balloon_);
}

// The placement refers to the balloon and its callback to the balloon's text, so it has to go
// first. Does nothing when no balloon is up.
void ShopScreenFarm::close_start_day_balloon() {
    start_balloon_place_.reset();
    start_balloon_.reset();
}

vexlo::AcceptResult ShopScreenFarm::InputHandler::accepts_event(const vexlo::events::Event& event) {
    return vexlo::AcceptResult(dynamic_cast<const vexlo::CursorEvent*>(&event) != nullptr);
}

// Takes in cursor events of every kind but acts on presses alone, so moving the cursor does not
// delay the balloon. Answering false leaves the event to the other controls. A balloon already
// shown is not closed by this.
vexlo::ProcessResult ShopScreenFarm::InputHandler::process_event(const vexlo::events::Event& event) {
    if (dynamic_cast<const vexlo::SelectPressEvent*>(&event))
        screen_.balloon_countdown_ = screen_.balloon_period_;
    return vexlo::ProcessResult(false);
}

} // namespace tarvo::verdel
