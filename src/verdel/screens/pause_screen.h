#pragma once
// The pause over a running day: one centred text; a left-button release
// anywhere or the Space key clears the application's pause request and ends
// the screen. The game screen pushes it modal while the request is set.
#include <memory>

#include "vexlo/gui/control.h"
#include "vexlo/gui/text_spot.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/screens/fader_push_screen_effect.h"

namespace tarvo::verdel {

class App;

class PauseScreen : public vexlo::BasicScreen {
public:
    class InputHandler;

    explicit PauseScreen(App& app);
    ~PauseScreen() override;

    vexlo::TextSpot& pause_text() { return pause_text_; }

protected:
    void on_draw(Kavo::Graphics& g) override;
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

private:
    vexlo::TextSpot pause_text_;
    std::shared_ptr<InputHandler> input_handler_;
    FaderPushScreenEffect fader_;
};

// Wants every key press and left release; ends the pause on a left release or
// Space, and lets every event go on to the other controls.
class PauseScreen::InputHandler : public vexlo::Control {
public:
    InputHandler(vexlo::Control& parent, App& app);

    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;

private:
    App& app_;
};

} // namespace tarvo::verdel
