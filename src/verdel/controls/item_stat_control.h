#pragma once
// The status panel: day, money, water, products and experience of the game,
// with the menu and quest-journal buttons. It never opens the game menu
// itself: its menu button raises a flag that the owning screen polls.
// Layout from the main skin and the language properties under
// "root/game_screen/item_stat"; a changed counter starts a particle effect.
#include <functional>
#include <memory>
#include <string>

#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/property_control_holder.h"
#include "vexlo/gui/property_spot_holder.h"
#include "vexlo/gui/static_particles.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/gui/string_spot.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/controls/image_spot_prop.h"
#include "verdel/controls/progress_anim_spot.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/screens/screen_holder.h"

namespace Kavo {
class Font;
class Graphics;
class Image;
} // namespace Kavo

namespace tarvo::verdel {

class Farm;
class Game;
class InventoryManager;

class ItemStatControl : public vexlo::Control {
public:
    class StatViewButton;

    // Added to `parent` when there is one. The back pictures and the
    // experience font are the main skin's (its error when missing).
    ItemStatControl(vexlo::Control* parent, Game* game);
    ~ItemStatControl() override;

    // "w" while the game's quest journal has unread news, "q" otherwise;
    // the owner calls it every step.
    void update_quest_button();
    const std::wstring& quest_button_label() const;

    bool menu_requested() const { return menu_requested_; }
    void clear_menu_request() { menu_requested_ = false; }

    // The money counter's position, in panel coordinates.
    math::Point2<int> counter_position() const;
    // The centre of the girl picture; also kept as the item target point.
    math::Point2<int> item_target_point();

    // Between days (the town, the shops) the day counter names the day the
    // player prepares for, one past the days begun; on the field, the day in play.
    void show_day_to_come();

    // Each rebuilds its counter only when the value or text changed.
    void refresh_day();
    void refresh_money();
    void refresh_water(InventoryManager& inventory);
    void refresh_products(InventoryManager& inventory);
    void draw_experience(Kavo::Graphics& g);

    // Button handlers. The two screens open modally over the game's screen
    // system; a game without a session opens nothing.
    void on_menu_button() { menu_requested_ = true; }
    void open_quest_journal();
    void open_level_up();

    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
    // Never takes an event: keys pass on to the controls below.
    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;
    void on_draw(Kavo::Graphics& g) override;

    // Parts, for the owners and tests.
    vexlo::StringSpot& water_counter() { return water_counter_; }
    vexlo::StringSpot& product_counter() { return product_counter_; }
    vexlo::StringSpot& money_counter() { return money_counter_; }
    vexlo::TextSpot& day_counter() const { return day_counter_.spot(); }
    vexlo::TextSpot& money_title() const { return money_title_.spot(); }
    vexlo::StaticParticles& particles() { return particles_; }
    vexlo::StringButton& menu_button() { return menu_button_; }
    vexlo::StringButton& quest_button() { return quest_button_; }
    ProgressAnimSpot& experience_glass() { return experience_glass_; }
    StatViewButton& view_button() const { return *view_button_; }
    Kavo::Image* back_picture() const { return back_picture_; }
    // The level-up page and the quest journal last opened from the panel;
    // null before the first.
    vexlo::BasicScreen* level_up_screen() const { return level_up_screen_.get(); }
    vexlo::BasicScreen* quest_screen() const { return quest_screen_.get(); }

private:
    // Sets a changed text, sizes the spot, and starts `effect` unless the
    // counter was empty; false when the text was already shown.
    bool show_counter(vexlo::StringSpot& counter, const std::wstring& text, const char* effect);
    // Count, with "/" and the capacity while the user option asks for it.
    std::wstring storage_text(int count, int capacity) const;
    void bind_counter_looks(vexlo::PropertySpotHolder& holder, vexlo::StringSpot& counter);
    void on_capacity_key();

    Game* game_;
    // The farm whose inventory the listeners are on, none when they are on the
    // game's own: a panel that outlives that farm (a town's, as its game goes)
    // has nothing left to unregister from.
    std::weak_ptr<Farm> listened_farm_;
    bool listens_to_farm_;
    InventoryManager* water_inventory_;
    InventoryManager* product_inventory_;
    Kavo::Image* back_picture_;
    int water_listener_id_ = -1;
    int product_listener_id_ = -1;
    vexlo::StringSpot water_counter_;
    vexlo::StringSpot product_counter_;
    vexlo::StringSpot money_counter_;
    TextSpotProp day_counter_;
    ImageSpotProp girl_;
    ImageSpotProp girl_with_helper_;
    TextSpotProp money_title_;
    TextSpotProp storage_title_;
    TextSpotProp water_title_;
    TextSpotProp day_title_;
    vexlo::PropertySpotHolder water_holder_;
    vexlo::PropertySpotHolder product_holder_;
    vexlo::PropertySpotHolder money_holder_;
    vexlo::StaticParticles particles_;
    vexlo::StringButton menu_button_;
    vexlo::StringButton quest_button_;
    int shown_money_ = -1;
    int shown_day_ = -1;
    bool day_to_come_ = false;
    bool menu_requested_ = false;
    math::Point2<int> experience_position_;
    math::Dimensions2<int> experience_dimensions_;
    ProgressAnimSpot experience_glass_;
    vexlo::PropertySpotHolder experience_holder_;
    math::Point2<int> item_target_point_;
    ScreenHolder<vexlo::BasicScreen> level_up_screen_;
    std::shared_ptr<StatViewButton> view_button_;
    ScreenHolder<vexlo::BasicScreen> quest_screen_;
    // The level number drawn over the glass, built again only when the level changes.
    int shown_level_ = -1;
    std::wstring level_text_;
    Kavo::Font* level_font_ = nullptr;
};

// The invisible click area over the experience display; shows the hand.
class ItemStatControl::StatViewButton : public vexlo::Control {
public:
    explicit StatViewButton(vexlo::Control& parent);
    ~StatViewButton() override;

    void set_on_click(std::function<void()> handler) { on_click_ = std::move(handler); }

    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
    // Takes a press inside it that no control took yet.
    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;

private:
    std::function<void()> on_click_;
    vexlo::PropertyControlHolder holder_;
};

} // namespace tarvo::verdel
