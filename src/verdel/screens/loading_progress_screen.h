#pragma once
// What the start-up loading screen and the pest loading screen share: a
// worker thread with the state it shares with the main thread, a progress
// bar that eases toward the worker's progress, a fade-in of drawn steps, the
// picture behind them, the percentage text and a walking pest. The screen finishes once the worker
// has ended and the bar is full.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kavo/graphics/memory_image.h"
#include "platform/worker_thread.h"
#include "vexlo/gui/animation_spot.h"
#include "vexlo/gui/string_spot.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/screens/standing_frame.h"

namespace tarvo::verdel {

class GameSession;

// The memory the worker and the main thread share. The worker writes the
// error text completely before it sets `failed` (release); the main thread
// reads the text only after it has seen the flag (acquire).
struct LoadingWorkerState {
    std::atomic<float> progress{0.0f};
    std::atomic<bool> failed{false};
    std::string error_text;
    std::atomic<bool> cancel{false};
};

class LoadingProgressScreen : public vexlo::BasicScreen {
public:
    ~LoadingProgressScreen() override;

    float shown_progress() const { return shown_progress_; }
    // Whether the last frame drew only where something moved.
    bool drew_moving_only() const { return drew_moving_only_; }
    // The next frame, and the fading layer, are drawn whole (after a frame drawn elsewhere).
    void draw_whole_next() {
        standing_.forget();
        fade_layer_drawn_ = false;
    }
    float fade() const { return fade_; }
    vexlo::AnimationSpot* pest() const { return pest_.get(); }
    const vexlo::StringSpot& percent_text() const { return percent_text_; }
    const vexlo::AnimationSpot& progress_bar() const { return progress_bar_; }
    LoadingWorkerState& worker_state() { return state_; }
    int32_t worker_exit_code() const { return worker_.exit_code(); }

protected:
    // `fill_time`: seconds the bar needs at least from empty to full.
    LoadingProgressScreen(GameSession& session, float fill_time, float start_progress);

    // Starts the worker; the destructor sets cancel and waits for it.
    void start_worker(std::function<int32_t()> body);
    // Sets cancel and waits for the worker; screens whose worker reads their
    // own members call it first in their destructor.
    void stop_worker();

    void on_calculate() override;
    void on_select() override { shown_progress_ = observed_worker().progress; }

    // After a drawn step advanced the pest by `step_seconds`.
    virtual void on_pest_step() {}
    // Throws when the worker failed in a way the player must see.
    virtual void check_failure() {}
    virtual void finish() = 0;

    // The percentage text, placed right of the pest.
    void update_text();
    // The text placed right of the pest, vertically centred on it.
    void place_text();
    // Fills the window black (the context's colour kept).
    void fill_black(Kavo::Graphics& g);
    // The loading picture ("root/loading/background"), when the skin has one.
    void draw_background(Kavo::Graphics& g);
    void draw_bar(Kavo::Graphics& g);
    // The fading content, drawn by `draw_content` onto the reused 800 x 600 layer, drawn onto `g`
    // at the fade's opacity. The layer is drawn whole at first, then only over the areas where
    // what moves in it (`moving`) was or is now: the picture behind stays as drawn.
    void draw_fading(Kavo::Graphics& g, std::vector<Kavo::Rect> moving,
                     const std::function<void(Kavo::Graphics&)>& draw_content);
    // The frame once faded in, drawn by `draw_whole`: whole, or, while the screen's last frame
    // still stands on the surface, only over the areas where what moves (`moving`, in the window)
    // was then or is now. The picture behind stays as it was drawn.
    void draw_faded_in(Kavo::Graphics& g, std::vector<Kavo::Rect> moving,
                       const std::function<void(Kavo::Graphics&)>& draw_whole);
    // A frame drawn otherwise (fading): the next faded-in frame is drawn whole.
    void forget_drawn_frame() { standing_.forget(); }
    Kavo::Rect bar_area() const { return area_of(progress_bar_); }
    // Where a spot stands in the window (an animation's frames may stand a little off it).
    static Kavo::Rect area_of(const vexlo::BasicSpot& spot);

    GameSession& session_;
    const float step_seconds_;

private:
    struct WorkerView {
        float progress;
        bool ended;
    };
    // The worker's progress and whether it has ended, as the main thread sees
    // them now. A demo holds what its recording saw, so that a replay finishes
    // at the step its recording did; a replay waits for a worker that the
    // recording saw ended.
    WorkerView observed_worker();

    const float fill_time_;
    float fade_ = 0.0f;
    float shown_progress_ = 0.0f;
    bool drawn_ = false;
    vexlo::AnimationSpot progress_bar_;
    // Of the "Loading" group, which the screen holds while it lives.
    Kavo::Image* background_ = nullptr;

protected:
    vexlo::StringSpot percent_text_;
    std::shared_ptr<vexlo::AnimationSpot> pest_;
    std::shared_ptr<Kavo::MemoryImage> pest_image_;
    void set_drawn() { drawn_ = true; }

private:
    Kavo::MemoryImage fade_layer_;
    bool fade_layer_drawn_ = false;
    std::vector<Kavo::Rect> fade_layer_moving_;
    vexlo::StandingFrame standing_;
    std::vector<Kavo::Rect> drawn_moving_;
    bool drew_moving_only_ = false;
    LoadingWorkerState state_;
    // Last: it goes first, while the state still exists.
    platform::WorkerThread worker_;
};

} // namespace tarvo::verdel
