#pragma once
// The level-up page over the whole window. In level-up mode the player
// spends a skill point; in view-only mode the page only shows the skills.
// The page's accept or OK button closes the screen; Esc and Enter close it
// only once the page is finished. The first time a player sees it, the
// level-up hint is recorded and, with tutorial hints on, shown as a balloon.
// The level-up page opens by itself in the middle of a day, under a pointer
// busy with the field: while it fades in and for its first moments fully
// shown it takes no click, so that a click meant for a plant neither picks a
// skill nor spends the point.
#include <memory>

#include "vexlo/gui/tooltip.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/controls/level_up_control.h"
#include "verdel/screens/fader_push_screen_effect.h"

namespace tarvo::verdel {

class GameSession;

class LevelUpScreen : public vexlo::BasicScreen {
public:
    // Game time on top, fully shown, during which a page that spends a point takes no click.
    static constexpr float click_guard_seconds = 0.6f;

    LevelUpScreen(GameSession& session, bool view_only);
    ~LevelUpScreen() override;

    // Puts the balloon at the point by the balloon rule; nothing without a balloon.
    void place_tip(const math::Point2<int>& point);

    LevelUpControl& level_up_control() { return level_up_control_; }
    // Null until the balloon was made.
    vexlo::Tooltip* balloon() const { return balloon_.get(); }
    bool takes_clicks() const { return !click_guard_.is_visible(); }

protected:
    void on_calculate() override;
    void on_cancel() override;
    void on_accept() override;
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

private:
    // Takes every press and release over the window while it is shown.
    class ClickGuard : public vexlo::Control {
    public:
        vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
        vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;
    };

    void show_balloon_once();
    void count_down_click_guard();

    std::shared_ptr<vexlo::Tooltip> balloon_;
    std::unique_ptr<vexlo::VexloPropertyHolder> balloon_place_;
    GameSession& session_;
    LevelUpControl level_up_control_;
    FaderPushScreenEffect fader_;
    float click_guard_left_;
    // Over the page: added after it, it sees the clicks first.
    ClickGuard click_guard_;
};

} // namespace tarvo::verdel
