/*
 * Runs the start-up sequence as a chain of screens. Each show function builds its screen in a
 * holder and pushes it, and the end of one screen pops it and shows the next. The logo and loading
 * screens release their holders when they are hidden. Loading happens on a worker thread that
 * reports through the shared worker state, while the loading screen turns the shown progress into
 * the position of the pests, the text and the bar.
 */
#include "verdel/screens/start_up_screens.h"

#include <memory>
#include <string>

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "tarvo/report_throw.h"
#include "vexlo/resources/resource_manager.h"
#include "vexlo/resources/skin.h"
#include "verdel/model/app.h"
#include "verdel/model/game_main.h"
#include "verdel/model/game_session.h"
#include "verdel/screens/game_screens.h"
#include "verdel/screens/main_menu_screen.h"
#include "verdel/screens/screen_holder.h"
#include "verdel/screens/walking_pest.h"

namespace tarvo::verdel {

namespace {

ScreenHolder<LogoScreen> logo_holder;
ScreenHolder<LoadingScreen> loading_holder;
ScreenHolder<MainMenuScreen> main_menu_holder;

constexpr float ease_divisor = 8.0f;
constexpr int window_width = 800;

void on_logos_finished(GameSession& session) {
    // The logo screen is popped first, so that the loading screen is pushed onto the stack without
    // it.
    session.app()->farm_screen_system().pop_screen();
    show_loading_screen(session);
}

} // namespace

LogoScreen::LogoScreen(GameSession& session) : LogoFaderScreen(session.app()->farm_screen_system()) {
    App& app = *session.app();
    // The update step is in milliseconds and the fader takes seconds: a step of 20 gives 0.02.
    set_time_step(float(app.update_step()) / 1000.0f);
    set_on_finish([&session] { on_logos_finished(session); });
    vexlo::Skin* skin = vexlo::skin();
    if (!skin)
        return;
    // The logos are added in this order. A key without a path, or an image that can't be had, is
    // passed over, and without a skin the list stays empty.
    for (const char* key : {"root/logo/publisher_large", "root/logo/publisher2_large", "root/logo/developer_large"}) {
        std::string path;
        if (!skin->string_value_if_exist(key, "path", path))
            continue;
        // The shared pointer takes ownership of the image that GetImage() returned.
        if (Kavo::DDImage* image = app.GetImage(path, true))
            add_image(std::shared_ptr<Kavo::Image>(image));
    }
}

void LogoScreen::on_hide() {
    // The base class finishes its own work first, because the release below lets go of this very
    // screen.
    LogoFaderScreen::on_hide();
    release_logo_screen();
}

int32_t load_common_resources(LoadingWorkerState& state, vexlo::ResourceManager& resources) {
    try {
        resources.start_loading("Common");
        // Cancelling is checked between resources, so a stop still waits for the load in progress.
        while (!state.cancel.load()) {
            resources.load_next();
            const int32_t total = resources.total_count();
            // With 3 of 12 resources loaded the progress is 0.25. An empty group counts as
            // complete, which avoids a division by zero and ends the loop after one pass.
            float progress = total > 0 ? float(resources.loaded_count()) / float(total) : 1.0f;
            if (progress >= 1.0f)
                progress = 1.0f;
            state.progress = progress;
            if (progress >= 1.0f)
                return 0;
        }
        return 0;
    } catch (...) {
        // The text is written before the flag. The release store pairs with the acquire load in
        // check_failure(), so a reader that sees the flag also sees the whole text. No exception
        // leaves the worker thread.
        state.error_text = resources.GetErrorText();
        state.failed.store(true, std::memory_order_release);
        return -1;
    }
}

LoadingScreen::LoadingScreen(GameSession& session) : LoadingProgressScreen(session, ease_divisor, 0.0f) {
    vexlo::ResourceManager* resources = session.app()->resource_manager();
    start_worker([this, resources] { return load_common_resources(worker_state(), *resources); });
}

// The worker uses this screen's state, so it has to be stopped before the members go.
LoadingScreen::~LoadingScreen() { stop_worker(); }

void LoadingScreen::on_hide() {
    LoadingProgressScreen::on_hide();
    release_loading_screen();
}

void LoadingScreen::check_failure() {
    LoadingWorkerState& state = worker_state();
    // The error text may be read only after this load has returned true; until then the worker may
    // still be writing it.
    if (!state.failed.load(std::memory_order_acquire))
        return;
    const std::string text = state.error_text.empty() ? "Can't load resources" : state.error_text;
    throw_runtime_error({"verdel/screens/start_up_screens.cpp", __LINE__, "LoadingScreen::on_calculate"}, text.c_str());
}

void LoadingScreen::finish() {
    screen_system().pop_screen();
    show_main_menu(session_);
    session_.app()->apply_custom_cursor();
}

// The pair of pests with the text between them walks in from the right edge;
// when the bar is full the pair's left end reaches the left edge, so the whole
// pair and its text stay in the window.
int LoadingScreen::place_pair() {
    if (!pest_)
        return 0;
    update_text();
    const int span = percent_text_.dimensions().width() + pest_->dimensions().width();
    // With a span of 200 the lead pest stands at 800 for progress 0, at 500 for 0.5 and at 200 for
    // 1, and the trailing one 200 to its left: 600, 300 and 0. Adding 0.5 rounds to the nearest
    // pixel.
    const int lead_x = span + int((1.0f - shown_progress()) * float(window_width - span) + 0.5f);
    pest_->set_position({lead_x - span, pest_->position().y()});
    place_text();
    return lead_x;
}

// The pests are not faded.
void LoadingScreen::draw_pests(Kavo::Graphics& g, int lead_x) {
    if (!pest_)
        return;
    // One control is drawn twice, first at the lead place. Its own position is then restored,
    // because on_draw() and place_text() take it to be the trailing pest's.
    const math::Point2<int> trailing = pest_->position();
    pest_->set_position({lead_x, trailing.y()});
    draw_walking_pest(g, *pest_);
    pest_->set_position(trailing);
    draw_walking_pest(g, *pest_);
}

void LoadingScreen::on_draw(Kavo::Graphics& g) {
    LoadingProgressScreen::on_draw(g);
    set_drawn();
    // The pair is placed before any area is taken, since the rectangles below are read from the
    // text and the pest.
    const int lead_x = place_pair();
    if (fade() < 1.0f) {
        forget_drawn_frame();
        fill_black(g);
        draw_fading(g, {bar_area(), area_of(percent_text_)}, [this](Kavo::Graphics& layer) {
            draw_background(layer);
            percent_text_.draw(&layer);
            draw_bar(layer);
        });
        // Drawn outside the fading layer, so the pests keep full strength while the background,
        // text and bar fade.
        draw_pests(g, lead_x);
        return;
    }
    // These are the parts that change place or look between frames. The lead pest's rectangle
    // borrows the trailing one's size, both being the same control.
    std::vector<Kavo::Rect> moving = {bar_area(), area_of(percent_text_)};
    if (pest_) {
        const Kavo::Rect trailing = area_of(*pest_);
        moving.push_back(trailing);
        moving.push_back({lead_x, trailing.mY, trailing.mWidth, trailing.mHeight});
    }
    draw_faded_in(g, std::move(moving), [this, lead_x](Kavo::Graphics& to) {
        fill_black(to);
        draw_background(to);
        draw_pests(to, lead_x);
        draw_bar(to);
        percent_text_.draw(&to);
    });
}

void show_logo_screen(GameSession& session) {
    LogoScreen& screen = logo_holder.emplace<LogoScreen>(session);
    session.app()->farm_screen_system().push_screen(&screen);
}

void release_logo_screen() { logo_holder.reset(); }

void show_loading_screen(GameSession& session) {
    LoadingScreen& screen = loading_holder.emplace<LoadingScreen>(session);
    session.app()->farm_screen_system().push_screen(&screen);
}

void release_loading_screen() { loading_holder.reset(); }

void show_main_menu(GameSession& session) {
    // The pictures are loaded and no game is open yet.
    settle_half_written_files(*session.app(), true);
    // Built after the loading has finished, so the menu can use the common resources.
    MainMenuScreen& screen = main_menu_holder.emplace<MainMenuScreen>(session);
    session.app()->farm_screen_system().push_screen(&screen);
    session.end_start_up();
}

void release_main_menu() { main_menu_holder.reset(); }

} // namespace tarvo::verdel
