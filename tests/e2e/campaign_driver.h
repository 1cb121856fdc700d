#pragma once
// The scripted event source that plays the campaign for a recording: it looks
// at the game's screens between the main loop's passes and posts window
// messages to the main window, as a player's mouse and keyboard would, so
// that the framework records them into the demo. The script is a list of
// steps; a step waits for what it needs (a screen on top, a control shown)
// and then queues input, which goes out a few updates apart. Reading the
// screens changes nothing in the game, so the demo replays without the driver.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/window_messages.h"
#include "support/type_name.h"

namespace Kavo {
class Image;
}

namespace tarvo::vexlo {
class BasicScreen;
class Control;
} // namespace tarvo::vexlo

namespace tarvo::verdel {
class App;
}

namespace e2e {

class CampaignDriver;

// Updates a new top screen is left to come up (its fade) before the player acts on it.
constexpr int32_t settle_updates = 80;

// One step of the script: run once per pass until it answers true.
struct Step {
    std::string what;
    std::function<bool(CampaignDriver&)> run;
};

class CampaignDriver {
public:
    // `interruptions` are asked first on every pass that sends no input: one
    // that acts (answers true) stands in for the current step on that pass
    // (a tutorial's balloon to close wherever it comes up).
    CampaignDriver(tarvo::verdel::App& app, std::vector<Step> steps, std::vector<Step> interruptions = {});

    // Writes each change of the top screen, with its update, to the standard error.
    void trace_screens(bool on) { trace_ = on; }
    bool tracing() const { return trace_; }
    // Writes, every `every` updates (0: never), the update and the random
    // generator's state to the standard error: where a replay first differs
    // from its recording shows in a diff of the two runs' traces.
    void trace_digest(int32_t every) { digest_every_ = every; }

    // Once per pass of the main loop: sends the due input, else runs the
    // current step. False once the script failed (the reason is in failure()).
    bool on_pass();
    // Notes the top screen only (what on_pass does first).
    void watch();
    bool finished() const { return next_step_ >= steps_.size() && input_.empty(); }
    const std::string& failure() const { return failure_; }

    // What the steps look at.
    tarvo::verdel::App& app() { return app_; }
    int32_t updates() const;
    tarvo::vexlo::BasicScreen* top_screen() const;
    // Updates since the top screen last changed.
    int32_t top_screen_age() const { return updates() - top_since_; }
    // A shown, enabled control of the top screen whose skin path ends with
    // `path_end`; null when there is none.
    tarvo::vexlo::Control* find_control(const std::string& path_end) const;
    // The shown, enabled controls of the top screen, children before their
    // parents, later-added children first.
    std::vector<tarvo::vexlo::Control*> shown_controls() const;
    template <class ControlType>
    ControlType* find_shown() const {
        for (tarvo::vexlo::Control* control : shown_controls())
            if (auto* found = dynamic_cast<ControlType*>(control))
                return found;
        return nullptr;
    }
    // Every shown control of the top screen, with its skin path, place and
    // label, one per line (for failure reports).
    std::string describe_top_screen() const;

    // Input, queued to go out `gap` updates after what is queued before.
    void move_to(int x, int y, int gap = 2);
    void click_at(int x, int y);
    // A click without the pause after it: the farm day's quick hands.
    void quick_click_at(int x, int y);
    // Presses at the first point, moves to the second in a few steps with the button held, lets go there.
    void drag(int from_x, int from_y, int to_x, int to_y);
    // The middle of the control.
    void click(tarvo::vexlo::Control& control);
    // The fully opaque pixel of the control's picture (drawn at the control's
    // place) nearest to its middle; false when it has none.
    bool click_opaque(tarvo::vexlo::Control& control, Kavo::Image* picture);
    void key(int virtual_key);
    void type(const std::string& text);
    // Nothing for `updates` updates.
    void wait(int updates);
    // Input queued and not yet sent.
    bool input_queued() const { return !input_.empty(); }
    // The player closes the window.
    void close_window();

    // Ends the script with a reason.
    bool fail(const std::string& reason);

private:
    struct TimedMessage {
        int32_t gap;
        platform::WindowMessage message;
    };
    void post(uint32_t message, uint64_t w_param, int64_t l_param, int gap);

    tarvo::verdel::App& app_;
    std::vector<Step> steps_;
    std::vector<Step> interruptions_;
    size_t next_step_ = 0;
    int32_t step_started_ = 0;
    std::deque<TimedMessage> input_;
    int32_t last_sent_ = 0;
    const void* top_ = nullptr;
    int32_t top_since_ = 0;
    std::string failure_;
    bool trace_ = false;
    int32_t digest_every_ = 0;
    int32_t last_digest_ = -1;
};

} // namespace e2e
