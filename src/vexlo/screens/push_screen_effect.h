#pragma once
// A push-screen effect draws a screen's arrival while the screen itself is
// still hidden, through a full-window effect control laid over it. The
// screen starts it when attached and steps it once per game step after a
// frame showed it; the effect ends when its step answers false. The
// concrete screen that creates an effect owns it.
#include "vexlo/gui/control.h"

namespace tarvo::vexlo {

class BasicScreen;
class PushScreenEffectControl;

class PushScreenEffect {
public:
    explicit PushScreenEffect(BasicScreen& screen) : screen_(screen) {}
    virtual ~PushScreenEffect() = default;
    PushScreenEffect(const PushScreenEffect&) = delete;
    PushScreenEffect& operator=(const PushScreenEffect&) = delete;

    BasicScreen& screen() const { return screen_; }
    PushScreenEffectControl* control() const { return control_; }
    void set_control(PushScreenEffectControl* control) { control_ = control; }
    bool is_running() const { return running_; }
    void set_running(bool running) { running_ = running; }

    // Once, after the effect ended and its control was taken away.
    virtual void finish() {}
    // Once, when the screen was attached and hidden.
    virtual void start() {}
    // Once per game step after the control was drawn; true while running.
    virtual bool step() { return false; }
    // Whenever the effect control is drawn.
    virtual void draw(Kavo::Graphics& g) { (void)g; }

private:
    BasicScreen& screen_;
    PushScreenEffectControl* control_ = nullptr;
    bool running_ = false;
};

// Takes every event while it lies over the screen, so the hidden screen gets none.
class PushScreenEffectControl : public Control {
public:
    explicit PushScreenEffectControl(PushScreenEffect* effect = nullptr) : effect_(effect) {}

    // Not owned; clears the drawn flag.
    void set_effect(PushScreenEffect* effect);
    bool was_drawn() const { return drawn_; }
    void clear_drawn() { drawn_ = false; }

    AcceptResult accepts_event(const events::Event& event) override;
    ProcessResult process_event(const events::Event& event) override;
    void on_draw(Kavo::Graphics& g) override;

private:
    PushScreenEffect* effect_;
    bool drawn_ = false;
};

} // namespace tarvo::vexlo
