#pragma once
// The end of a farm day: one button, labelled with the next day's number,
// takes the player off the farm and back to the world map (the screen and
// the game screen under it pop). Esc and Enter do the same. While the screen
// exists a shutdown of the application leaves the farm first, so the final
// save is made off the farm.
#include <cstdint>

#include "vexlo/gui/string_button.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/screens/fader_push_screen_effect.h"

namespace tarvo::verdel {

class GameSession;

class ContinueDayScreen : public vexlo::BasicScreen {
public:
    explicit ContinueDayScreen(GameSession& session);
    ~ContinueDayScreen() override;

    // The button's handler: the farm is left at the next step.
    void request_leave() { leave_requested_ = true; }
    bool leave_requested() const { return leave_requested_; }
    // The shutdown callback: the game leaves the farm.
    void on_terminate();

    vexlo::StringButton& leave_button() { return leave_button_; }
    int32_t terminate_callback_id() const { return terminate_callback_id_; }

protected:
    void on_calculate() override;
    void on_cancel() override { request_leave(); }
    void on_accept() override { request_leave(); }
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

private:
    GameSession& session_;
    vexlo::StringButton leave_button_;
    bool leave_requested_ = false;
    FaderPushScreenEffect fader_;
    int32_t terminate_callback_id_ = -1;
};

} // namespace tarvo::verdel
