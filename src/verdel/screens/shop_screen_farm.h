#pragma once
// The farm shop between two farm days: the farm's shop panel (its entries,
// the status panel and the weather dial), a button back to the town and a
// button that starts the day. Before the day starts it warns, with a yes/no
// question, when the farm's water or product storage looks short. On the
// first two days, once the first plant is bought, ten seconds without a
// left press show a balloon at the start-day button. While on top it also
// shows gained medals, opens the in-game menu for the status panel and asks
// for the shop's tutorial page.
//
// The opener (the town) holds and pushes it; the screen never starts the
// day itself: it pops itself and calls the start-day callback.
#include <functional>
#include <memory>
#include <string>

#include "vexlo/gui/control.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/controls/shop_control.h"
#include "verdel/screens/fader_push_screen_effect.h"
#include "verdel/screens/screen_holder.h"

namespace tarvo::vexlo {
class PropertyControlHolder;
class Tooltip;
} // namespace tarvo::vexlo

namespace tarvo::verdel {

class GainMedalScreen;
class GameMenuScreen;
class GameSession;
class InventoryItem;
class MessageScreen;
class TutorialScreen;

class ShopScreenFarm : public vexlo::BasicScreen {
public:
    class InputHandler;

    // The panel shows the session's current farm; `on_start_day` may be empty.
    ShopScreenFarm(GameSession& session, std::function<void()> on_start_day);
    ~ShopScreenFarm() override;

    // The player went back with the to-town button or Esc.
    bool left_to_town() const { return left_town_; }

    // The to-town button and Esc: pops the screen.
    void go_to_town();
    // The start-day button: nothing before the first plant is bought; else
    // the day starts, after the farm warning when one applies.
    void on_start_day_click();
    // The warning's answer (1 yes); acted on when the question has popped.
    void on_warning_answer(int32_t answer);

    ShopControl& shop_panel() { return shop_panel_; }
    vexlo::StringButton& to_town_button() { return to_town_button_; }
    vexlo::StringButton& start_day_button() { return start_day_button_; }
    vexlo::Tooltip* start_balloon() const { return start_balloon_.get(); }
    float balloon_countdown() const { return balloon_countdown_; }
    MessageScreen* warning_screen() const { return warning_screen_.get(); }
    GameMenuScreen* game_menu() const { return game_menu_.get(); }
    GainMedalScreen* medal_screen() const { return medal_screen_.get(); }

protected:
    void on_show() override;
    void on_hide() override;
    void on_calculate() override;
    void on_cancel() override { go_to_town(); }
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

private:
    friend class InputHandler;

    // Pops the screen, then calls the callback; nothing without one.
    void start_day();
    void show_start_day_balloon();
    void close_start_day_balloon();
    // The tip just shown keeps off the shop's signs and buttons; the new-beds tip points at its sign.
    void fit_tip(TutorialScreen& tip);
    // The farm-warning text; empty when the day may start without asking.
    std::wstring farm_warning() const;

    GameSession* game_session_;
    ShopControl shop_panel_;
    vexlo::StringButton to_town_button_;
    float step_seconds_;
    bool left_town_ = false;
    bool reload_items_ = false;
    ScreenHolder<GainMedalScreen> medal_screen_;
    std::function<void()> on_start_day_;
    vexlo::StringButton start_day_button_;
    std::unique_ptr<vexlo::Tooltip> start_balloon_;
    std::unique_ptr<vexlo::PropertyControlHolder> start_balloon_place_;
    float balloon_period_ = 10.0f;
    float balloon_countdown_ = 10.0f;
    std::shared_ptr<InputHandler> input_handler_;
    ScreenHolder<GameMenuScreen> game_menu_;
    ScreenHolder<MessageScreen> warning_screen_;
    bool warning_accepted_ = false;
    FaderPushScreenEffect fader_;
    std::string tutorial_page_;
};

// A left press anywhere restarts the balloon's countdown; the press still
// reaches the buttons and the panel.
class ShopScreenFarm::InputHandler : public vexlo::Control {
public:
    explicit InputHandler(ShopScreenFarm& screen) : screen_(screen) {}
    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;

private:
    ShopScreenFarm& screen_;
};

} // namespace tarvo::verdel
