#pragma once
// The screen on which a farm day is played, with the types nested in it:
// the special-skill notice it queues while counted game events raise
// skills, the entry that times a queued notice, its Space-key handler and
// the listeners that make its warning signs blink.
//
// While it is the top screen each step advances the current farm, unless
// something stops the day first: the pause screen (Space, focus loss), the
// in-game menu (Esc, the status panel), a tutorial balloon of the farm's
// page, a gained medal, the level-up page for unspent skill points, and the
// day-end screen once the day's time is over. Over the field it keeps the
// no-water and storage-full signs, the well balloon and the first-flower
// balloon. Its modal screens are owned here and released when it is shown
// again.
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kavo/graphics/color.h"
#include "kavo/graphics/rect.h"
#include "tarvo/math/point2.h"
#include "vexlo/gui/basic_spot.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/property_control_holder.h"
#include "vexlo/gui/property_spot_holder.h"
#include "vexlo/gui/text_spot.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/model/game_events.h"
#include "verdel/screens/fader_push_screen_effect.h"
#include "verdel/screens/screen_holder.h"

namespace Kavo {
class Image;
class MemoryImage;
} // namespace Kavo

namespace tarvo::vexlo {
class Tooltip;
}

namespace tarvo::verdel {

class App;
class ContinueDayScreen;
class Farm;
class Game;
class GameMenuScreen;
class GameSession;
class Ridge;
class GainMedalScreen;
class InventoryItem;
class LevelUpScreen;
class PauseScreen;
class Skills;
class StorageFullSignControl;
class TutorialScreen;

class GameScreen : public vexlo::BasicScreen {
public:
    class SkillUpControl;
    struct SkillUpEntry;
    class InputHandler;
    class NoWaterListener;
    class NoRoomListener;

    // Plays the current farm of the session's game; puts the farm's controls
    // on the root control and clears the application's pause request.
    explicit GameScreen(GameSession& session);
    // Leaves the dispatcher and takes the farm's controls back.
    ~GameScreen() override;

    // Esc and the status panel's menu button.
    void open_game_menu();

    Farm& farm() const { return *farm_; }
    bool day_ended() const { return day_ended_; }
    float well_balloon_countdown() const { return well_balloon_countdown_; }
    PauseScreen* pause_screen() const { return pause_screen_.get(); }
    ContinueDayScreen* continue_day_screen() const { return continue_day_screen_.get(); }
    LevelUpScreen* level_up_screen() const { return level_up_screen_.get(); }
    GainMedalScreen* medal_screen() const { return medal_screen_.get(); }
    GameMenuScreen* game_menu() const { return game_menu_.get(); }
    const std::list<SkillUpEntry>& skill_up_queue() const { return skill_up_queue_; }
    vexlo::Tooltip* first_flower_balloon() const { return first_flower_balloon_.get(); }
    vexlo::Tooltip* well_balloon() const { return well_balloon_.get(); }
    StorageFullSignControl* no_water_sign() const { return no_water_sign_.get(); }
    StorageFullSignControl* storage_full_sign() const { return storage_full_sign_.get(); }

protected:
    // Loads the day's pests when needed and starts the game music.
    void on_activate() override;
    // Back to the menu music.
    void on_deactivate() override;
    void on_show() override;
    void on_hide() override;
    void on_calculate() override;
    void on_cancel() override { open_game_menu(); }
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

private:
    // The step's work; true when it advanced the day.
    bool step_day();
    void check_pause();
    void update_skill_up_queue(float dt);
    // A tip over the field leaves the beds, plants and well the player tends in sight, and the
    // warning signs readable.
    void fit_tip(TutorialScreen& tip);
    // What a balloon over the field leaves in sight: the beds, plants, power-ups and well, the
    // warning signs with their rims and the skill notice on screen.
    std::vector<Kavo::Rect> field_areas_in_sight();
    // What a balloon over the field never covers, even to stand by a pest: the warning signs with
    // their rims and the skill notice on screen.
    std::vector<Kavo::Rect> readable_areas();
    // What a pest's tip never covers to stand by its pest: the readable areas, the plants with their
    // flowers, the middles of the beds and what else the player clicks (the power-ups, the well with
    // its pail, the barrels and the crates).
    std::vector<Kavo::Rect> never_under_a_pest_tip();
    // The drawn area of the hanging flower at the point, where one hangs there.
    std::optional<Kavo::Rect> flower_area_at(const math::Point2<int>& point);
    void update_no_water_sign();
    void update_storage_full_sign();
    // Shows the sign while it is wanted, advancing it each step; its listener
    // is on the dispatcher exactly while the sign shows.
    template <class Listener>
    void update_sign(bool wanted, const char* name, std::unique_ptr<StorageFullSignControl>& sign,
                     std::shared_ptr<Listener>& listener);
    void update_well_balloon();
    void show_first_flower_balloon();
    // The day's time ran out: the notices go, the day-end screen comes.
    void end_day();
    bool is_top() const;
    int water_count() const;
    // The tutorial balloon of the hint on the root control, its tail at the anchor; where it would
    // cover what it means, the status panel, the clock or what the field leaves in sight, it takes
    // the free place nearest what it means.
    std::shared_ptr<vexlo::Tooltip> place_tutorial_balloon(const std::string& hint, const math::Point2<int>& anchor,
                                                           const Kavo::Rect& meant);
    void keep_balloon_off_the_field(vexlo::Tooltip& balloon, const Kavo::Rect& meant);
    // A flower that opens, or a sign that shows, under a shown balloon moves the balloon off it.
    void keep_balloons_off_the_field();

    GameSession* game_session_;
    Game* game_;
    Farm* farm_;
    float step_seconds_;
    float well_balloon_countdown_ = 5.0f;
    bool day_ended_ = false;
    ScreenHolder<PauseScreen> pause_screen_;
    ScreenHolder<ContinueDayScreen> continue_day_screen_;
    ScreenHolder<LevelUpScreen> level_up_screen_;
    ScreenHolder<GainMedalScreen> medal_screen_;
    std::list<SkillUpEntry> skill_up_queue_;
    std::shared_ptr<InputHandler> input_handler_;
    ScreenHolder<GameMenuScreen> game_menu_;
    std::shared_ptr<vexlo::Tooltip> first_flower_balloon_;
    Kavo::Rect first_flower_meant_;
    std::weak_ptr<Ridge> first_flower_bed_;
    std::shared_ptr<vexlo::Tooltip> well_balloon_;
    Kavo::Rect well_meant_;
    std::unique_ptr<StorageFullSignControl> no_water_sign_;
    std::unique_ptr<StorageFullSignControl> storage_full_sign_;
    std::shared_ptr<NoWaterListener> no_water_listener_;
    std::shared_ptr<NoRoomListener> no_room_listener_;
    FaderPushScreenEffect fader_;
    // Made once, so that the step's checks allocate nothing.
    std::string tutorial_page_;
    std::shared_ptr<InventoryItem> water_probe_;
    std::shared_ptr<InventoryItem> product_probe_;
};

// The notice of a skill raised by counted game events: a paper sheet with a
// sentence naming the skill and a bar of the skill's progress before the
// raise and the part the raise added. Building it applies the raise. It is
// composed once into a picture at its first draw and fades in over one
// second of updates. Layout from the language properties of
// "root/game_screen/special_skill_up" ("position", "dimensions") and its
// "text" and "progress" nodes.
class GameScreen::SkillUpControl : public vexlo::Control {
public:
    class ProgressAnimSpot;

    // Raises `skill` of `skills` by `amount`. Needs the main skin's font
    // "root/font/default" (the skin's error when it has none).
    SkillUpControl(Skills& skills, const std::string& skill, float amount);
    ~SkillUpControl() override;

    // Advances the fade-in by dt seconds, up to 1.
    void update(float dt);
    float fade() const { return fade_; }

    float progress_before() const { return progress_before_; }
    float progress_after() const { return progress_after_; }
    vexlo::TextSpot& text() { return text_; }
    ProgressAnimSpot& bar() const { return *bar_; }
    // The composed notice; null before the first draw.
    Kavo::MemoryImage* picture() const { return picture_.get(); }

    void on_draw(Kavo::Graphics& g) override;

private:
    void render();

    float progress_before_ = 0;
    float progress_after_ = 0;
    vexlo::TextSpot text_;
    Kavo::Image* paper_sheet_ = nullptr;
    std::shared_ptr<ProgressAnimSpot> bar_;
    std::shared_ptr<Kavo::MemoryImage> picture_;
    float fade_ = 0;
    vexlo::PropertyControlHolder holder_;
    vexlo::PropertySpotHolder text_holder_;
};

// The notice's bar: a back picture, the progress part of the bar picture in
// the skill family's colour, the gain part in the next colour, and the glass.
// Placed by "root/game_screen/special_skill_up/progress" ("position",
// "dimensions", "next_progress_color", "progress_pos"); the family's own
// "progress_color" lives under that path followed by "/" and the family name.
class GameScreen::SkillUpControl::ProgressAnimSpot : public vexlo::BasicSpot {
public:
    // `family`: the skill's base name ("new_product_specific" for every
    // "new_product_specific_" skill, likewise "attack_specific").
    ProgressAnimSpot(vexlo::Control& parent, const std::string& family);
    ~ProgressAnimSpot() override;

    void set_progress(float progress) { progress_ = progress; }
    float progress() const { return progress_; }
    void set_next_progress(float next_progress) { next_progress_ = next_progress; }
    float next_progress() const { return next_progress_; }
    const Kavo::Color& progress_color() const { return progress_color_; }
    const Kavo::Color& next_color() const { return next_color_; }
    // The track under the bar, the glass over it, and where bar and glass stand on the track.
    Kavo::Image* track() const { return back_; }
    Kavo::Image* glass() const { return glass_; }
    const math::Point2<int>& bar_offset() const { return bar_offset_; }

protected:
    void on_draw(Kavo::Graphics* g) override;

private:
    float progress_ = 0;
    float next_progress_ = 0;
    Kavo::Image* back_ = nullptr;
    Kavo::Image* glass_ = nullptr;
    Kavo::Image* bar_ = nullptr;
    Kavo::Color progress_color_{255, 255, 255};
    Kavo::Color next_color_{255, 0, 0};
    math::Point2<int> bar_offset_;
    vexlo::PropertySpotHolder holder_;
    vexlo::VexloPropertyHolder family_holder_;
};

// A queued special-skill notice and its time left on screen.
struct GameScreen::SkillUpEntry {
    std::shared_ptr<SkillUpControl> control;
    float seconds_left = 10.0f;
};

// Space on the field asks for the pause screen (at the screen's next step);
// a Space that a control took does not. Takes no event itself.
class GameScreen::InputHandler : public vexlo::Control {
public:
    explicit InputHandler(App& app) : app_(app) {}
    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;

private:
    App& app_;
};

// Blink their sign when the player runs into what it warns of.
class GameScreen::NoWaterListener : public GameEventsListener {
public:
    explicit NoWaterListener(StorageFullSignControl& sign) : sign_(sign) {}
    void on_no_water(Vegetation* plant) override;

private:
    StorageFullSignControl& sign_;
};

class GameScreen::NoRoomListener : public GameEventsListener {
public:
    explicit NoRoomListener(StorageFullSignControl& sign) : sign_(sign) {}
    void on_no_room(Vegetation* plant, Product* product) override;

private:
    StorageFullSignControl& sign_;
};

} // namespace tarvo::verdel
