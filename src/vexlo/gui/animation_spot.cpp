/*
 * Plays a frame animation on a millisecond clock and draws the current cell of the image.
 * set_image fetches the frame layout from the main skin, set_play_time then shares the time out
 * among the frames, and play() rewinds and starts. on_update moves the clock, and recompute_frame
 * turns it into the frame number and source rectangle that on_draw reads. Drawing goes one of
 * three ways: a transform when accelerated, a stretched part for a scale, or a clipped blit.
 */
#include "vexlo/gui/animation_spot.h"

#include <algorithm>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/draw_mode.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/transform2d.h"
#include "tarvo/math/int32_arithmetic.h"
#include "tarvo/exception.h"
#include "vexlo/resources/animation_data.h"
#include "vexlo/resources/skin.h"

namespace tarvo::vexlo {
namespace {

using math::saturated_int;

// Times and places come from files: beyond the int range they stop at its ends.
int to_milliseconds(float seconds) { return saturated_int(seconds * 1000.0f + 0.5f); }
int round_half_up(float value) { return saturated_int(value + 0.5f); }

} // namespace

AnimationSpot::AnimationSpot() = default;
AnimationSpot::~AnimationSpot() = default;

// The index -1 matches no frame, so the next recompute_frame takes a fresh rectangle. The frame
// time stays as it was: call set_play_time again after an image with another frame count.
void AnimationSpot::set_image(Kavo::Image* image) {
    state_.image = image;
    Skin* main_skin = skin();
    state_.data = image && main_skin ? main_skin->animation_data(*image) : nullptr;
    state_.frame_index = -1;
    state_.source = Kavo::Rect();
    if (state_.data) {
        const math::Vector2<int>& size = state_.data->frame_size();
        set_dimensions({size.x(), size.y()});
    } else {
        set_dimensions({});
    }
}

Kavo::Image* AnimationSpot::image() const { return state_.image; }
const std::shared_ptr<AnimationData>& AnimationSpot::animation_data() const { return state_.data; }

void AnimationSpot::set_play_time(float seconds) {
    state_.play_time = to_milliseconds(seconds);
    const int frames = frame_count();
    // Rounded to whole milliseconds: 1000 ms over 7 frames is 142.86, kept as 143. With no frames,
    // or a share that rounds to 0, the frame time ends as 100 ms.
    state_.frame_time = frames > 0 ? round_half_up(float(state_.play_time) / float(frames)) : 0;
    if (state_.frame_time == 0)
        state_.frame_time = 100;
}

float AnimationSpot::play_time() const { return float(state_.play_time) / 1000.0f; }

// Takes the current frame's rectangle when the frame changed; true then.
static bool recompute_frame(AnimationSpot& spot, const AnimationData* data, int& frame_index, Kavo::Rect& source) {
    if (!data)
        return false;
    const int frame = spot.current_frame();
    if (frame == frame_index)
        return false;
    const AnimationData::Frame& record = data->frame(frame);
    frame_index = frame;
    // The record holds two corners, the Rect a corner and a size: x from 64 to 128 becomes 64 with
    // width 64.
    source = Kavo::Rect(record.source_min.x(), record.source_min.y(), record.source_max.x() - record.source_min.x(),
                        record.source_max.y() - record.source_min.y());
    return true;
}

void AnimationSpot::set_time(float seconds) {
    state_.time = to_milliseconds(seconds);
    recompute_frame(*this, state_.data.get(), state_.frame_index, state_.source);
    // The zero step runs on_update, or a subclass's override, at once; while playing, a time past
    // the end is wrapped or stopped here.
    update(0);
}

float AnimationSpot::time() const { return float(state_.time) / 1000.0f; }

void AnimationSpot::play() {
    if (!state_.image)
        return;
    set_time(0);
    state_.playing = true;
    state_.finished = false;
    state_.paused = false;
}

// The flags change first: set_time ends in update(0), and on_update must find the spot no longer
// playing.
void AnimationSpot::stop() {
    state_.playing = false;
    state_.finished = true;
    set_time(0);
}

void AnimationSpot::pause() { state_.paused = true; }
void AnimationSpot::resume() { state_.paused = false; }
// Pausing keeps the playing flag, so on_draw still shows a paused spot and resume() goes on from
// the same time.
bool AnimationSpot::is_playing() const { return state_.playing && !state_.paused; }
bool AnimationSpot::is_finished() const { return state_.finished; }

void AnimationSpot::set_loop(bool loop) { state_.loop = loop; }
bool AnimationSpot::is_loop() const { return state_.loop; }
void AnimationSpot::set_additive() { state_.additive = true; }
bool AnimationSpot::is_additive() const { return state_.additive; }
void AnimationSpot::set_hide_when_finished(bool hide) { state_.hide_when_finished = hide; }
void AnimationSpot::set_direction(int direction) { state_.direction = direction; }
int AnimationSpot::direction() const { return state_.direction; }

void AnimationSpot::set_angle(float radians) { state_.angle = radians; }
float AnimationSpot::angle() const { return state_.angle; }
void AnimationSpot::set_scale(float scale) { state_.scale = scale; }
float AnimationSpot::scale() const { return state_.scale; }
void AnimationSpot::set_alpha(float alpha) { state_.alpha = std::clamp(alpha, 0.0f, 1.0f); }
float AnimationSpot::alpha() const { return state_.alpha; }

void AnimationSpot::set_precise_position(const math::Vector2<float>& position) {
    const int x = math::saturated_int(position.x());
    const int y = math::saturated_int(position.y());
    set_position({x, y});
    // Stored after set_position, whose on_moved clears both fractions. For 10.25 the spot stands
    // at 10 and 0.25 is kept here.
    state_.fraction_x = position.x() - float(x);
    state_.fraction_y = position.y() - float(y);
}

math::Vector2<float> AnimationSpot::precise_position() const {
    return {float(position().x()) + state_.fraction_x, float(position().y()) + state_.fraction_y};
}

int AnimationSpot::current_frame() const {
    if (state_.frame_time == 0)
        return 0;
    // The clock may stand exactly at play_time: 1000 ms with 8 frames of 125 ms gives 8, one past
    // the last index, and the bound makes it 7.
    return std::min(state_.time / state_.frame_time, frame_count() - 1);
}

int AnimationSpot::frame_count() const { return state_.data ? state_.data->frame_count() : 0; }
const Kavo::Rect& AnimationSpot::source_rect() const { return state_.source; }

// Stops and empties this spot, then looks the frames up in the main skin again. set_play_time
// follows set_image because it divides by their count. Additive is only switched on, so a target
// that already had it keeps it. The size comes last, over the one set_image chose.
void AnimationSpot::copy_settings(const AnimationSpot& other) {
    state_.playing = state_.finished = state_.paused = false;
    state_.time = state_.play_time = 0;
    set_image(nullptr);
    const State& from = other.state_;
    if (from.image) {
        set_image(from.image);
        set_play_time(other.play_time());
    }
    state_.loop = from.loop;
    if (from.additive)
        set_additive();
    state_.angle = from.angle;
    state_.scale = from.scale;
    state_.alpha = from.alpha;
    state_.hide_when_finished = from.hide_when_finished;
    state_.direction = from.direction;
    set_dimensions(other.dimensions());
}

// Makes a plain AnimationSpot that is not playing; a subclass that needs its own type must
// override this.
std::unique_ptr<AnimationSpot> AnimationSpot::clone() const {
    auto copy = std::make_unique<AnimationSpot>();
    copy->copy_settings(*this);
    return copy;
}

void AnimationSpot::on_moved() { state_.fraction_x = state_.fraction_y = 0; }

bool AnimationSpot::on_update(float dt) {
    State& s = state_;
    if (!s.image || !s.playing || s.paused)
        return false;
    const int d = to_milliseconds(dt);
    if (s.direction == 0) {
        s.time += d;
        // Only a time past the end wraps or stops. Wrapping drops the overshoot: at 990 of 1000 ms
        // a step of 32 gives 1022, and the loop restarts at 0, not 22.
        if (s.time > s.play_time) {
            if (!s.loop) {
                // set_time re-enters this method through update(0) with the playing flag still up.
                // The clock then stands at play_time, not past it, so the inner call does not come
                // back here.
                set_time(play_time());
                stop();
                return true;
            }
            s.time = 0;
        }
    } else if (s.direction == 1) {
        s.time -= d;
        if (s.time < 0) {
            if (!s.loop) {
                set_time(0);
                stop();
                return true;
            }
            s.time = s.play_time;
        }
    } else {
        throw_exception("NOT IMPLEMENTED");
    }
    return recompute_frame(*this, s.data.get(), s.frame_index, s.source);
}

void AnimationSpot::on_draw(Kavo::Graphics* g) {
    const State& s = state_;
    if (!is_visible() || !s.image)
        return;
    // A spot that was never started is not drawn, and a finished one only with hide_when_finished
    // off.
    if (!s.playing && !(s.finished && !s.hide_when_finished))
        return;

    const int saved_mode = g->GetDrawMode();
    if (s.additive)
        g->SetDrawMode(Kavo::DRAWMODE_ADDITIVE);
    const AnimationData::Frame& record = s.data ? s.data->frame(s.frame_index) : AnimationData::Frame{};
    const bool transformed = s.angle != 0 || s.scale != 1 || s.fraction_x != 0 || s.fraction_y != 0;
    const bool accelerated = Kavo::gKavoApp && Kavo::gKavoApp->Is3DAccelerated();
    // Puts the saved draw mode back on each way out below, the throwing one included.
    struct RestoreMode {
        Kavo::Graphics* g;
        int mode;
        ~RestoreMode() { g->SetDrawMode(mode); }
    } restore{g, saved_mode};

    // Only the plain blit at the end applies alpha, so a translucent spot bound for another way
    // throws.
    if (s.alpha != 1 && ((transformed && accelerated) || s.scale != 1))
        throw_exception("NOT IMPLEMENTED");
    if (transformed && accelerated) {
        const math::Vector2<float> at = precise_position();
        const float x = at.x() + float(record.offset.x());
        const float y = at.y() + float(record.offset.y());
        Kavo::Transform2D transform;
        transform.Scale(s.scale, s.scale);
        transform.RotateRad(s.angle);
        // Aims at the frame's middle: a frame 64 wide with its left edge at 100 goes to 132.
        transform.Translate(x + float(s.source.mWidth) / 2, y + float(s.source.mHeight) / 2);
        g->DrawImagePartTransform(s.image, transform, s.source, 0, 0);
        return;
    }
    const int px = position().x() + record.offset.x();
    const int py = position().y() + record.offset.y();
    if (s.scale != 1) {
        const float w = float(s.source.mWidth);
        const float h = float(s.source.mHeight);
        // Keeps the frame's centre in place: at scale 0.5 a width of 64 becomes 32 and starts 16
        // further right. The angle has no effect here.
        const Kavo::Rect dest(px + round_half_up(w * (1 - s.scale) / 2), py + round_half_up(h * (1 - s.scale) / 2),
                              round_half_up(w * s.scale), round_half_up(h * s.scale));
        g->DrawImageStretchedPart(s.image, dest, s.source);
        return;
    }
    // The blit goes to the destination image itself, so the Graphics translation and clip are
    // applied by hand.
    Kavo::Image* dest = g->mDestImage;
    if (!dest)
        return;
    // A spot may stand partly off the window (a pest walking in): only its part inside the clip is drawn.
    const int x = round_half_up(float(px) + g->mTransX);
    const int y = round_half_up(float(py) + g->mTransY);
    const Kavo::Rect to = Kavo::Rect(x, y, s.source.mWidth, s.source.mHeight).Intersection(g->GetClipRect());
    if (to.mWidth < 1 || to.mHeight < 1)
        return;
    // What the clip cuts off at the left or top is skipped in the image too: with x at -10 and a
    // clip from 0, the source starts 10 pixels further in and a width of 64 draws 54.
    const Kavo::Rect part(s.source.mX + to.mX - x, s.source.mY + to.mY - y, to.mWidth, to.mHeight);
    dest->Blt(s.image, to.mX, to.mY, part, Kavo::Color(255, 255, 255, round_half_up(s.alpha * 255)), g->GetDrawMode());
}

void setup_animation_spot(AnimationSpot& spot, const std::string& path) {
    Skin* found = skin();
    if (!found)
        throw_exception("No skin to set up an animation spot from");
    Skin& main_skin = *found;
    spot.set_position(main_skin.position(path));
    spot.set_image(main_skin.image(path));
    // Needs the frames that set_image has just fetched. Nothing here starts the spot; that takes a
    // call of play().
    spot.set_play_time(main_skin.float_value(path, "play_time"));
    spot.set_loop(main_skin.bool_value(path, "loop"));
    if (main_skin.bool_value(path, "additive"))
        spot.set_additive();
}

} // namespace tarvo::vexlo
