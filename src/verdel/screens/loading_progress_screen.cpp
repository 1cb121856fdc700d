/*
 * Shows a progress bar, a walking pest and a percentage while a worker thread does the loading.
 * The worker reports through the shared state_, and each step reads it once through
 * observed_worker(), moves the shown progress towards it and calls finish() when the worker has
 * ended and the bar is full. Drawing has two paths, one blending a layer during the fade and one
 * for the screen fully shown; both repaint just the areas around moving things where they can.
 */
#include "verdel/screens/loading_progress_screen.h"

#include <algorithm>
#include <bit>
#include <string>

#include "kavo/app/dd_interface.h"
#include "kavo/buffer.h"
#include "kavo/graphics/graphics.h"
#include "vexlo/gui/control.h"
#include "vexlo/resources/skin.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/model/app.h"
#include "verdel/model/farm_screen_system.h"
#include "verdel/model/game_session.h"
#include "verdel/model/resource_manager.h"
#include "verdel/screens/walking_pest.h"

namespace tarvo::verdel {

namespace {

constexpr int layout_width = 800;
constexpr int layout_height = 600;
const std::string loading_path = "root/loading";
// How far an animation's frame may stand off its spot.
constexpr int frame_margin = 8;

// The areas to draw again: each area where something was or is, grown by the margin and kept in
// the window, with the overlapping ones joined into their bounds.
std::vector<Kavo::Rect> areas_to_draw(const std::vector<Kavo::Rect>& then, const std::vector<Kavo::Rect>& now) {
    const Kavo::Rect window(0, 0, layout_width, layout_height);
    std::vector<Kavo::Rect> areas;
    for (const std::vector<Kavo::Rect>* list : {&then, &now})
        for (const Kavo::Rect& area : *list) {
            // An area at (10, 10) of 20 by 20 grows to (2, 2) of 36 by 36. One starting at the
            // window's right edge, x 800, still leaves a strip 8 wide.
            const Kavo::Rect grown = Kavo::Rect(area.mX - frame_margin, area.mY - frame_margin,
                                                area.mWidth + 2 * frame_margin, area.mHeight + 2 * frame_margin)
                                         .Intersection(window);
            if (grown.mWidth > 0 && grown.mHeight > 0)
                areas.push_back(grown);
        }
    // The search starts over after each join, because the larger bounds may now overlap an area
    // already compared. Each join removes one area, so the loop ends.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < areas.size() && !joined; ++i)
            for (size_t j = i + 1; j < areas.size() && !joined; ++j)
                if (areas[i].Intersects(areas[j])) {
                    areas[i] = areas[i].Union(areas[j]);
                    areas.erase(areas.begin() + ptrdiff_t(j));
                    joined = true;
                }
    }
    return areas;
}

} // namespace

LoadingProgressScreen::LoadingProgressScreen(GameSession& session, float fill_time, float start_progress)
    : BasicScreen(session.app()->farm_screen_system(), ""),
      session_(session),
      step_seconds_(float(session.app()->update_step()) / 1000.0f),
      fill_time_(fill_time) {
    control().set_dimensions({layout_width, layout_height});
    // Everything drawn moves at the steps, which mark the screen.
    draw_only_when_marked();
    vexlo::Skin& skin = *vexlo::skin();
    skin.load_resources("Loading");
    progress_bar_.set_image(skin.image(loading_path + "/progress"));
    // A play time of one second lets draw_bar() use the shown progress, 0 to 1, directly as the
    // animation time.
    progress_bar_.set_play_time(1.0f);
    progress_bar_.play();
    progress_bar_.set_position(skin.position(loading_path + "/progress"));
    background_ = skin.find_image(loading_path + "/background");
    state_.progress = start_progress;
    percent_text_.set_font(skin.font(loading_path + "/font"));
    percent_text_.set_color(Kavo::Color(255, 255, 255));
    fade_layer_.Create(layout_width, layout_height);

    WalkingPest pest = make_walking_pest("loading", true);
    if (pest.spot) {
        pest_ = std::move(pest.spot);
        pest_image_ = std::move(pest.mirrored);
        const int pos_y = vexlo::VexloPropertyHolder(loading_path, false).int_value("pos_y", 300);
        // Starts just outside the right edge, centred on pos_y: at 300 a pest 60 high gets y 270.
        pest_->set_position({layout_width, pos_y - pest_->dimensions().height() / 2});
        update_text();
    }
    // The screen keeps only its mirrored copy.
    if (ResourceManager* images = ResourceManager::instance())
        images->release_group("loading");
}

LoadingProgressScreen::~LoadingProgressScreen() {
    // The worker must end before the state it reports through is destroyed. Members of a derived
    // class are already gone by now, so a body using them has to be stopped earlier.
    stop_worker();
    if (vexlo::Skin* skin = vexlo::skin())
        skin->free_resources("Loading");
}

void LoadingProgressScreen::start_worker(std::function<int32_t()> body) {
    worker_.start(std::move(body), [this] { state_.cancel = true; });
}

void LoadingProgressScreen::stop_worker() {
    // The flag goes up before the join, so the body can leave early; a body that does not look at
    // it keeps the caller waiting until it is done.
    state_.cancel = true;
    worker_.join();
}

// Gives the step one view of the worker. In a demo the view passes through the demo's sync buffer,
// so that playback follows the recorded thread timing instead of the real one.
LoadingProgressScreen::WorkerView LoadingProgressScreen::observed_worker() {
    WorkerView view{state_.progress.load(), worker_.exit_code() != platform::WorkerThread::still_active};
    App& app = *session_.app();
    if (!app.InDemo())
        return view;
    Kavo::Buffer buffer;
    // The float travels as its bit pattern, so it comes back exactly as it was.
    buffer.WriteLong(std::bit_cast<int32_t>(view.progress));
    buffer.WriteBoolean(view.ended);
    app.DemoSyncBuffer(buffer);
    view.progress = std::bit_cast<float>(buffer.ReadLong());
    view.ended = buffer.ReadBoolean();
    // The recording may say "ended" while the real worker is still busy; the join makes that true
    // before the step goes on.
    if (view.ended && app.mPlayingDemo)
        worker_.join();
    return view;
}

void LoadingProgressScreen::on_calculate() {
    const WorkerView worker = observed_worker();
    const float progress = worker.progress;
    // The bar climbs at a limited rate and never passes the real progress. With steps of 0.01 s
    // and a fill time of 2 s it gains 0.005 a step, so a full bar from zero takes at least 200
    // steps. If the real progress falls, the bar drops with it at once.
    if (progress > shown_progress_)
        shown_progress_ += step_seconds_ / fill_time_;
    if (progress < shown_progress_)
        shown_progress_ = progress;
    // The fade and the pest advance only if drawn_ was set since the last step, so steps without a
    // drawn frame do not skip part of them. The whole fade takes 0.2 s of such steps.
    if (drawn_) {
        if (fade_ < 1.0f)
            fade_ = std::min(fade_ + step_seconds_ * 5.0f, 1.0f);
        if (pest_) {
            pest_->update(step_seconds_);
            on_pest_step();
        }
    }
    drawn_ = false;
    control().mark_dirty();
    BasicScreen::on_calculate();
    check_failure();
    // Both conditions count: a worker that ends early still waits for the bar to fill.
    if (worker.ended && shown_progress_ > 0.9999f)
        finish();
    // The worker gets processor time while the main thread keeps drawing; once it has ended the
    // pause would give the time to nobody and only wake the program once more per step.
    if (!worker.ended)
        platform::sleep_ms(3);
}

void LoadingProgressScreen::update_text() {
    vexlo::TextParams params;
    // Rounded to the nearest whole number: 0.374 gives 37 and 0.376 gives 38.
    params[L"%percent%"] = std::to_wstring(int(shown_progress_ * 100.0f + 0.5f));
    const vexlo::Skin* skin = vexlo::skin();
    percent_text_.set_text(skin ? skin->text_with(loading_path + "/@text", params) : std::wstring());
    // The size must be set before place_text(), which centres the text by its height.
    percent_text_.set_dimensions(percent_text_.text_dimensions());
    place_text();
}

void LoadingProgressScreen::place_text() {
    if (!pest_)
        return;
    const math::Dimensions2<int> frame = pest_->dimensions();
    const math::Point2<int> at = pest_->position();
    // Right of the pest and centred on its height: for a 60 by 60 pest at (400, 270), a text 20
    // high goes to (460, 290).
    percent_text_.set_position(
        {at.x() + frame.width(), at.y() + (frame.height() - percent_text_.dimensions().height()) / 2});
}

void LoadingProgressScreen::fill_black(Kavo::Graphics& g) {
    const Kavo::Color previous = g.GetColor();
    g.SetColor(Kavo::Color(0, 0, 0));
    // Covers the application's full size, not the 800 by 600 layout.
    g.FillRect(0, 0, session_.app()->mWidth, session_.app()->mHeight);
    g.SetColor(previous);
}

void LoadingProgressScreen::draw_background(Kavo::Graphics& g) {
    if (background_)
        g.DrawImage(background_, 0, 0);
}

void LoadingProgressScreen::draw_bar(Kavo::Graphics& g) {
    progress_bar_.set_time(shown_progress_);
    progress_bar_.draw(&g);
}

Kavo::Rect LoadingProgressScreen::area_of(const vexlo::BasicSpot& spot) {
    const math::Point2<int> at = spot.position();
    const math::Dimensions2<int> size = spot.dimensions();
    return {at.x(), at.y(), size.width(), size.height()};
}

// Repaints the whole screen, or, while the previous frame still stands, just the areas where
// something moving was or is. draw_whole may run several times for one frame, so it must give the
// same picture each time and cover the old one within the clip.
void LoadingProgressScreen::draw_faded_in(Kavo::Graphics& g, std::vector<Kavo::Rect> moving,
                                          const std::function<void(Kavo::Graphics&)>& draw_whole) {
    const bool alone = screen_system().shows_alone(*this);
    drew_moving_only_ = standing_.stands(g, alone);
    if (drew_moving_only_) {
        Kavo::DDInterface* display = session_.app()->mDDInterface.get();
        for (const Kavo::Rect& area : areas_to_draw(drawn_moving_, moving)) {
            Kavo::Graphics part(g);
            part.ClipRect(area);
            draw_whole(part);
            // The rest of the frame stands as presented: only these parts need to reach the window.
            if (display != nullptr)
                display->NoteFrameChangedOnlyIn(area);
        }
    } else {
        draw_whole(g);
    }
    // Kept after a full draw as well: the next partial draw needs these places to wipe out what
    // stood there.
    drawn_moving_ = std::move(moving);
    standing_.drawn(g, alone);
}

// Composes the content in a layer and blends that layer once with the fade's alpha. Fading each
// image separately would let the lower ones show through the upper ones.
void LoadingProgressScreen::draw_fading(Kavo::Graphics& g, std::vector<Kavo::Rect> moving,
                                        const std::function<void(Kavo::Graphics&)>& draw_content) {
    if (!fade_layer_drawn_) {
        fade_layer_.Clear();
        Kavo::Graphics layer(&fade_layer_);
        draw_content(layer);
        fade_layer_drawn_ = true;
    } else {
        for (const Kavo::Rect& area : areas_to_draw(fade_layer_moving_, moving)) {
            // Cleared first, or translucent pixels would build up over the earlier picture.
            fade_layer_.ClearRect(area);
            Kavo::Graphics layer(&fade_layer_);
            layer.ClipRect(area);
            draw_content(layer);
        }
    }
    fade_layer_moving_ = std::move(moving);
    const Kavo::Color previous = g.GetColor();
    const bool colorized = g.GetColorizeImages();
    // The alpha is rounded: a fade of 0.5 gives 128. Colour and colorize mode are put back
    // afterwards for whoever draws next.
    g.SetColor(Kavo::Color(255, 255, 255, int(fade_ * 255.0f + 0.5f)));
    g.SetColorizeImages(true);
    g.DrawImage(&fade_layer_, 0, 0);
    g.SetColorizeImages(colorized);
    g.SetColor(previous);
}

} // namespace tarvo::verdel
