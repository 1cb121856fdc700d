/*
 * Draws the strip of game statistics and keeps its numbers in step with the game by two routes.
 * Water and products are pushed: listeners on the two inventories call the refresh methods. Money
 * and day are pulled, compared with the last shown value at each draw. The water, product and
 * money texts pass through show_counter, which skips unchanged text and starts the particle
 * effect. Keys toggle the capacity display or, with cheats on, change money and experience, while
 * the buttons open modal screens or raise the menu flag. The listeners capture the panel, so the
 * destructor takes them off while their inventories still exist.
 */
#include "verdel/controls/item_stat_control.h"

#include <algorithm>

#include "kavo/graphics/color_updater.h"
#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/resources/skin.h"
#include "vexlo/config/standard_config_values.h"
#include "verdel/controls/status_panel_area.h"
#include "verdel/farm/effects_object.h"
#include "verdel/farm/farm.h"
#include "verdel/items/inventory_manager.h"
#include "verdel/items/product.h"
#include "verdel/items/water.h"
#include "verdel/model/format_thousands.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/progress/user.h"
#include "verdel/screens/level_up_screen.h"
#include "verdel/screens/quest_screen.h"

namespace tarvo::verdel {

namespace {

// Serves both as the panel's own path and as the prefix for the nodes of its parts, as in
// "root/game_screen/item_stat/money_count".
const std::string panel_path = "root/game_screen/item_stat";
constexpr const char* location_5 = "location_5";

// Compared with KeyPressEvent::key(). The values are the character codes of the capital letters,
// so 67 is C.
enum : int {
    key_c = 67,
    key_e = 69,
    key_m = 77,
    key_z = 90,
};

// The constructor asks this once, so a panel keeps the back picture it was built with even if the
// game's place changes later.
bool in_location_5(const Game& game) { return game.current_place().location == location_5; }

} // namespace

// Reads the rectangle from the skin and not from a live panel, so it can be asked before one is
// built. Without a skin the result is a default Rect.
Kavo::Rect status_panel_area() {
    vexlo::Skin* skin = vexlo::skin();
    if (!skin)
        return {};
    const math::Point2<int> at = skin->position(panel_path);
    const math::Dimensions2<int> size = skin->dimensions(panel_path);
    return {at.x(), at.y(), size.width(), size.height()};
}

// Needs a non-null game and a loaded main skin, since both are dereferenced while the members are
// built. The farm is remembered weakly, and whether there was one is stored apart: later an
// expired pointer alone could not tell "no farm" from "farm gone".
ItemStatControl::ItemStatControl(vexlo::Control* parent, Game* game)
    : vexlo::Control(panel_path),
      game_(game),
      listened_farm_(game->current_farm()),
      listens_to_farm_(!listened_farm_.expired()),
      water_inventory_(&game->inventory_for(Water())),
      product_inventory_(&game->inventory_for(Product())),
      back_picture_(vexlo::skin()->image("root/stat_back")),
      day_counter_(*this, panel_path + "/day_count", "common", true),
      girl_(*this, panel_path + "/girl", "common"),
      girl_with_helper_(*this, panel_path + "/girl_with_helper", "common"),
      money_title_(*this, panel_path + "/money_title", "common"),
      storage_title_(*this, panel_path + "/storage_title", "common"),
      water_title_(*this, panel_path + "/water_title", "common"),
      day_title_(*this, panel_path + "/day_title", "common"),
      water_holder_(water_counter_, *this, panel_path + "/water_count", false, false),
      product_holder_(product_counter_, *this, panel_path + "/product_count", false, false),
      money_holder_(money_counter_, *this, panel_path + "/money_count", false, false),
      menu_button_({*this, panel_path + "/menu", "root/button_styles/menu_small", nullptr}),
      quest_button_({*this, panel_path + "/quest_button", "root/button_styles/quest_small", nullptr}),
      experience_glass_(*this, "experience_progress"),
      experience_holder_(experience_glass_, *this, panel_path + "/experience", false, false),
      view_button_(std::make_shared<StatViewButton>(*this)) {
    if (parent)
        parent->add_child(*this);
    const bool location_5_place = in_location_5(*game_);
    if (location_5_place)
        back_picture_ = vexlo::skin()->image("root/stat_back_loc5");
    // The label doubles as the state of the button: update_quest_button compares it with "q" and
    // "w", so it has to start as one of the two.
    quest_button_.set_label(L"q");
    quest_button_.set_on_click([this] { open_quest_journal(); });
    menu_button_.set_on_click([this] { on_menu_button(); });
    vexlo::Skin& skin = *vexlo::skin();
    menu_button_.set_label(skin.text("root/button/game_menu/@label"));
    money_title_.spot().set_text(skin.text(location_5_place ? "root/stats/@crystals_title" : "root/stats/@money_title"));
    storage_title_.spot().set_text(skin.text("root/stats/@storage_title"));
    water_title_.spot().set_text(skin.text("root/stats/@water_title"));
    day_title_.spot().set_text(skin.text("root/stats/@day_title"));
    // The ids are kept because the destructor needs them to unregister; a listener left behind
    // would call into a destroyed panel.
    water_listener_id_ = water_inventory_->add_listener([this](InventoryManager* changed) { refresh_water(*changed); });
    product_listener_id_ =
        product_inventory_->add_listener([this](InventoryManager* changed) { refresh_products(*changed); });
    experience_position_ = skin.position(panel_path + "/exp");
    experience_dimensions_ = skin.dimensions(panel_path + "/exp");
    view_button_->set_on_click([this] { open_level_up(); });
    // The looks are bound before the first refresh because show_counter sizes each spot from its
    // text, and a text's size depends on its font.
    bind_counter_looks(water_holder_, water_counter_);
    bind_counter_looks(product_holder_, product_counter_);
    bind_counter_looks(money_holder_, money_counter_);
    for (const TextSpotProp* text : {&day_counter_, &money_title_, &storage_title_, &water_title_, &day_title_})
        text->spot().set_line_align(1);
    for (vexlo::StringSpot* counter : {&water_counter_, &product_counter_, &money_counter_})
        counter->set_centered();
    // Listeners report only later changes, so the present values are filled in by hand here.
    refresh_water(*water_inventory_);
    refresh_products(*product_inventory_);
    refresh_money();
    refresh_day();
    particles_.set_dimensions({200, 600});
    particles_.set_position({0, 0});
    particles_.set_self_update(true);
    add_child(particles_);
}

ItemStatControl::~ItemStatControl() {
    // The inventories are held as plain pointers. If the listeners were on a farm that has since
    // gone, its inventory pointers must not be touched; in the other two cases, a living farm or
    // the game's own inventories, the listeners are removed.
    if (!listens_to_farm_ || !listened_farm_.expired()) {
        water_inventory_->remove_listener(water_listener_id_);
        product_inventory_->remove_listener(product_listener_id_);
    }
    // The screens opened from the panel go before the panel's own parts.
    quest_screen_.reset();
    view_button_.reset();
    level_up_screen_.reset();
}

// The updaters keep a reference to the counter, so the counter must outlive the holder. The
// members are declared counters first, which destroys the holders first. The font property carries
// a skin key and is looked up at each call, while color and angle are passed straight on.
void ItemStatControl::bind_counter_looks(vexlo::PropertySpotHolder& holder, vexlo::StringSpot& counter) {
    holder.value("font", "root/button/shop/font", properties::make_string_callback_updater([&counter](const std::string& key) {
                     counter.set_font(vexlo::skin()->font(key));
                 }));
    holder.color_value("color", Kavo::Color(0, 0, 0),
                       properties::make_color_callback_updater([&counter](const Kavo::Color& color) {
                           counter.set_color(color);
                       }));
    holder.float_value("angle", 0.0f,
                       properties::make_float_callback_updater([&counter](float angle) { counter.set_angle(angle); }));
}

const std::wstring& ItemStatControl::quest_button_label() const { return quest_button_.label(); }

// Sets the label only when it has to flip, so calling this every step does not rebuild an
// unchanged button.
void ItemStatControl::update_quest_button() {
    const bool unread = game_->quest_journal().has_unread();
    if (unread && quest_button_.label() == L"q")
        quest_button_.set_label(L"w");
    else if (!unread && quest_button_.label() == L"w")
        quest_button_.set_label(L"q");
}

math::Point2<int> ItemStatControl::counter_position() const { return money_counter_.position(); }

// Uses the plain girl picture even while the one with the helper is drawn. Halves are whole
// numbers: a picture at (100, 40) of 61 x 80 gives (130, 80).
math::Point2<int> ItemStatControl::item_target_point() {
    const vexlo::ImageSpot& girl = girl_.spot();
    item_target_point_ = {girl.position().x() + girl.dimensions().width() / 2,
                          girl.position().y() + girl.dimensions().height() / 2};
    return item_target_point_;
}

bool ItemStatControl::show_counter(vexlo::StringSpot& counter, const std::wstring& text, const char* effect) {
    if (counter.text() == text)
        return false;
    // Has to be read before the new text is set. It keeps the first fill of a counter, as in the
    // constructor, from looking like a change worth an effect.
    const bool was_empty = counter.text().empty();
    counter.set_text(text);
    counter.set_dimensions(counter.text_dimensions());
    if (!was_empty)
        particles_.spawn_skin_effect(effect, counter.position());
    mark_dirty();
    return true;
}

// A one-way switch: the panel has no call that returns it to the day in play.
void ItemStatControl::show_day_to_come() {
    day_to_come_ = true;
    refresh_day();
}

// With 3 days begun the field shows 3 and the town shows 4. With none begun both show 1, the field
// through the lower bound and the town through the addition.
void ItemStatControl::refresh_day() {
    // A day counts as begun when the player enters the field.
    const int day = day_to_come_ ? game_->day() + 1 : std::max(game_->day(), 1);
    if (day == shown_day_)
        return;
    shown_day_ = day;
    vexlo::TextSpot& counter = day_counter_.spot();
    counter.set_text(std::to_wstring(day));
    // The day gets a fixed box, unlike the counters sized by show_counter, and its change starts
    // no particle effect.
    counter.set_dimensions({80, 30});
    mark_dirty();
}

// Runs at every draw, so the number is compared first and the formatting is done only for a new
// amount. The starting value of -1 lets a balance of 0 through the first time.
void ItemStatControl::refresh_money() {
    const int money = game_->money();
    if (money == shown_money_)
        return;
    shown_money_ = money;
    show_counter(money_counter_, format_thousands(money, vexlo::skin()->text("root/delimiter/@text")),
                 "root/particles/money-changes");
}

// For 5 items and room for 20 this gives "5/20" with the option on and "5" with it off.
std::wstring ItemStatControl::storage_text(int count, int capacity) const {
    std::wstring text = std::to_wstring(count);
    if (vexlo::standard_config_values().show_capacity.value() != 0)
        text += L"/" + std::to_wstring(capacity);
    return text;
}

// The count comes from the inventory passed in, but the capacity from the farm that is current
// now. Without a farm the capacity is 0, so 7 items read "7/0" while capacities are shown.
void ItemStatControl::refresh_water(InventoryManager& inventory) {
    const std::shared_ptr<Farm> farm = game_->current_farm();
    show_counter(water_counter_, storage_text(inventory.item_count(Water()), farm ? farm->water_capacity() : 0),
                 "root/particles/water-changes");
}

void ItemStatControl::refresh_products(InventoryManager& inventory) {
    // A product inventory without its category holds no products.
    const InventoryCategory* products = inventory.find_category(Product().type_key());
    const std::shared_ptr<Farm> farm = game_->current_farm();
    show_counter(product_counter_,
                 storage_text(products ? products->total_count() : 0, farm ? farm->product_capacity() : 0),
                 "root/particles/products-changes");
}

// Thresholds of 100 and 300 with 150 experience fill the glass to (150 - 100) / (300 - 100) =
// 0.25. The number over it is one above the game's level, so level 0 reads "1".
void ItemStatControl::draw_experience(Kavo::Graphics& g) {
    const int level = game_->level();
    const ExperienceTable& levels = game_->experience_levels();
    const int32_t low = levels.threshold(level);
    const int32_t high = levels.threshold(level + 1);
    // A level without a step to the next shows a full glass.
    float progress = high > low ? float(game_->experience() - low) / float(high - low) : 1.0f;
    // Experience outside the two thresholds would leave the range of the glass: 350 in a step from
    // 100 to 300 gives 1.25 and is cut to 1.
    progress = std::clamp(progress, 0.0f, 1.0f);
    experience_glass_.set_progress(progress);
    experience_glass_.draw(&g);
    if (level != shown_level_) {
        shown_level_ = level;
        level_text_ = std::to_wstring(level + 1);
    }
    if (!level_font_)
        level_font_ = vexlo::skin()->font("root/font/stat_control_2");
    Kavo::Font* font = level_font_;
    const int x =
        experience_position_.x() + experience_dimensions_.width() / 2 - font->StringWidth(level_text_) / 2 - 44;
    // The Graphics object is shared with what is drawn afterwards, such as the farm's effects, so
    // its color and font are put back at the end.
    const Kavo::Color old_color = g.GetColor();
    Kavo::Font* old_font = g.GetFont();
    g.SetFont(font);
    g.SetColor(Kavo::Color::White);
    g.DrawString(level_text_, x, experience_position_.y() + 18);
    g.SetColor(old_color);
    g.SetFont(old_font);
}

// Lets in key events of any kind; process_event then acts on presses alone.
vexlo::AcceptResult ItemStatControl::accepts_event(const vexlo::events::Event& event) {
    return vexlo::AcceptResult(dynamic_cast<const vexlo::KeyEvent*>(&event) != nullptr);
}

vexlo::ProcessResult ItemStatControl::process_event(const vexlo::events::Event& event) {
    const auto* press = dynamic_cast<const vexlo::KeyPressEvent*>(&event);
    if (!press || event.taker())
        return vexlo::ProcessResult();
    const int key = press->key();
    // The capacity key works for everyone. The other keys change the game's money or experience
    // and need the cheats option.
    if (key == key_c) {
        on_capacity_key();
    } else if (vexlo::standard_config_values().cheats_enabled.value()) {
        if (key == key_e)
            game_->add_experience(100);
        else if (key == key_m)
            game_->add_money(100);
        else if (key == key_z)
            game_->set_money(0);
    }
    // Other controls see the key too.
    return vexlo::ProcessResult();
}

// Any nonzero setting turns to 0, and 0 turns to 1. The refresh makes the new form show at once,
// and since the text differs it also starts the counters' effects. Without a farm the texts wait
// for the next inventory change.
void ItemStatControl::on_capacity_key() {
    vexlo::UserConfigValue<int>& show_capacity = vexlo::standard_config_values().show_capacity;
    show_capacity.set(show_capacity.value() == 0 ? 1 : 0);
    const std::shared_ptr<Farm> farm = game_->current_farm();
    if (!farm)
        return;
    refresh_water(farm->inventory());
    refresh_products(farm->inventory());
}

// The hint is recorded for the user before the screen opens. The screen system gets a plain
// pointer, while the screen stays in this panel's holder, which the destructor resets.
void ItemStatControl::open_quest_journal() {
    GameSession* session = game_->session();
    if (!session)
        return;
    if (const std::shared_ptr<User> user = session->user())
        user->add_shown_hint("quest_button_tt");
    vexlo::BasicScreen& screen = quest_screen_.emplace<QuestScreen>(*session->app(), *game_);
    session->app()->farm_screen_system().push_modal_screen(&screen);
}

void ItemStatControl::open_level_up() {
    GameSession* session = game_->session();
    if (!session)
        return;
    vexlo::BasicScreen& screen = level_up_screen_.emplace<LevelUpScreen>(*session, true);
    session->app()->farm_screen_system().push_modal_screen(&screen);
}

// Later drawing covers earlier drawing: the back picture comes first and the farm's effects last.
// Money and day have no listeners, so they are refreshed here, before their counters are drawn.
void ItemStatControl::on_draw(Kavo::Graphics& g) {
    g.DrawImage(back_picture_, 0, 0);
    (game_->helper() ? girl_with_helper_ : girl_).spot().draw(&g);
    refresh_money();
    refresh_day();
    water_counter_.draw(&g);
    product_counter_.draw(&g);
    money_counter_.draw(&g);
    day_counter_.spot().draw(&g);
    for (const TextSpotProp* title : {&money_title_, &storage_title_, &water_title_, &day_title_})
        title->spot().draw(&g);
    draw_experience(g);
    if (const std::shared_ptr<Farm> farm = game_->current_farm())
        for (const std::shared_ptr<EffectsObject>& effect : farm->effects())
            effect->draw(g);
}

// Called while the panel is still being constructed, so only the panel's Control base may be used
// here; add_child belongs to that base.
ItemStatControl::StatViewButton::StatViewButton(vexlo::Control& parent)
    : holder_(*this, panel_path + "/view_button", false) {
    parent.add_child(*this);
    set_finger_cursor(true);
}

ItemStatControl::StatViewButton::~StatViewButton() = default;

vexlo::AcceptResult ItemStatControl::StatViewButton::accepts_event(const vexlo::events::Event& event) {
    return vexlo::AcceptResult(dynamic_cast<const vexlo::SelectPressEvent*>(&event) != nullptr);
}

// A press inside the area is taken even when no handler is set, so controls asked later see it as
// used.
vexlo::ProcessResult ItemStatControl::StatViewButton::process_event(const vexlo::events::Event& event) {
    const auto* press = dynamic_cast<const vexlo::SelectPressEvent*>(&event);
    if (!press || event.taker() || !contains_point(press->position()))
        return vexlo::ProcessResult();
    if (on_click_)
        on_click_();
    return vexlo::ProcessResult(true);
}

} // namespace tarvo::verdel
