/*
 * Builds one pest of each requested kind on a worker while a modal screen shows the progress.
 * show_bugs_loading_screen creates the screen in a file-level holder, and the constructor starts
 * the worker, which reports through the shared LoadingWorkerState. finish pops the screen and
 * clears the flag behind is_preloading_bugs, and on_hide resets the holder that owns the screen.
 */
#include "verdel/screens/bugs_loading_screen.h"

#include <exception>
#include <memory>

#include "kavo/graphics/graphics.h"
#include "tarvo/logger.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/farm.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/model/resource_manager.h"
#include "verdel/screens/game_screens.h"
#include "verdel/screens/screen_holder.h"
#include "verdel/screens/walking_pest.h"

namespace tarvo::verdel {

namespace {

ScreenHolder<BugsLoadingScreen> bugs_loading_holder;
bool preloading_bugs = false;

Logger preload_error_channel("verdel.loading", Logger::error_flag);

constexpr float fill_time = 5.0f;
constexpr float start_progress = 0.33f;

// Null when the session has no user. The raw pointer does not keep the farm alive, so its owner
// must hold it for as long as the worker uses it.
Farm* current_farm_of(GameSession& session) {
    if (!session.has_user())
        return nullptr;
    std::shared_ptr<Farm> farm = session.game().current_farm();
    return farm.get();
}

} // namespace

int32_t preload_bug_kinds(LoadingWorkerState& state, const std::shared_ptr<ResourceManager>& resources,
                          const std::set<std::string>& kinds, Farm* farm) {
    try {
        // Setting the same cache again would race with the main thread's reads of the pointer.
        if (ResourceManager::instance_ptr() != resources)
            ResourceManager::set_instance(resources);
        size_t built = 0;
        // With four kinds progress goes 0.25, 0.5, 0.75, 1. An empty set skips the loop, so the
        // division never meets a zero size.
        for (const std::string& kind : kinds) {
            Bug bug(farm);
            bug.set_kind(kind);
            bug.load_animations();
            ++built;
            state.progress = float(built) / float(kinds.size());
            // Cancelling is noticed only between pests, so a stop waits for the one being loaded.
            if (state.cancel.load())
                return 0;
        }
        return 0;
    } catch (const std::exception& e) {
        preload_error_channel.entry() << "Pest animations could not be loaded: " << e.what() << std::endl;
    } catch (...) {
        preload_error_channel.entry() << "Pest animations could not be loaded" << std::endl;
    }
    state.progress = 1.0f;
    // Stored after progress with release order, so a thread that reads true with acquire also sees
    // progress at 1.
    state.failed.store(true, std::memory_order_release);
    return -1;
}

BugsLoadingScreen::BugsLoadingScreen(GameSession& session, std::set<std::string> kinds)
    : LoadingProgressScreen(session, fill_time, start_progress),
      resources_(ResourceManager::instance_ptr()),
      kinds_(std::move(kinds)),
      farm_(current_farm_of(session)) {
    // Started last, when resources_, kinds_ and farm_ are set, because the worker reads them
    // through this.
    start_worker([this] { return preload_bug_kinds(worker_state(), resources_, kinds_, farm_); });
}

// The worker has to stop here and not in the base destructor: the members it reads are destroyed
// before the base destructor runs.
BugsLoadingScreen::~BugsLoadingScreen() { stop_worker(); }

void BugsLoadingScreen::finish() {
    screen_system().pop_screen();
    preloading_bugs = false;
}

void BugsLoadingScreen::on_hide() {
    LoadingProgressScreen::on_hide();
    // The holder owns this screen, so no member may be used after the reset.
    bugs_loading_holder.reset();
}

// The pest walks in from the right edge with its percentage behind it, both inside the window.
void BugsLoadingScreen::on_pest_step() {
    // The text comes first because its width is part of the span. With a span of 200, x goes from
    // 600 at no progress through 300 at half to 0 at the end.
    update_text();
    const int span = pest_->dimensions().width() + percent_text_.dimensions().width();
    const int x = int((1.0f - shown_progress()) * float(800 - span) + 0.5f);
    pest_->set_position({x, pest_->position().y()});
    place_text();
}

void BugsLoadingScreen::on_draw(Kavo::Graphics& g) {
    LoadingProgressScreen::on_draw(g);
    set_drawn();
    if (fade() >= 1.0f) {
        std::vector<Kavo::Rect> moving = {bar_area(), area_of(percent_text_)};
        if (pest_)
            moving.push_back(area_of(*pest_));
        draw_faded_in(g, std::move(moving), [this](Kavo::Graphics& to) {
            fill_black(to);
            draw_background(to);
            if (pest_)
                draw_walking_pest(to, *pest_);
            draw_bar(to);
            percent_text_.draw(&to);
        });
        return;
    }
    forget_drawn_frame();
    fill_black(g);
    std::vector<Kavo::Rect> moving = {bar_area(), area_of(percent_text_)};
    if (pest_)
        moving.push_back(area_of(*pest_));
    // During the fade the black goes straight to g above, and only the picture itself is drawn
    // into the layer.
    draw_fading(g, std::move(moving), [this](Kavo::Graphics& layer) {
        draw_background(layer);
        if (pest_)
            draw_walking_pest(layer, *pest_);
        percent_text_.draw(&layer);
        draw_bar(layer);
    });
}

void show_bugs_loading_screen(GameSession& session, const std::set<std::string>& kinds) {
    BugsLoadingScreen& screen = bugs_loading_holder.emplace<BugsLoadingScreen>(session, kinds);
    session.app()->farm_screen_system().push_modal_screen(&screen);
    preloading_bugs = true;
}

bool is_preloading_bugs() { return preloading_bugs; }

void release_bugs_loading_screen() { bugs_loading_holder.reset(); }

} // namespace tarvo::verdel
