/*
 * Steps an animation through its frames against a clock of whole milliseconds. set_image fetches
 * the frame data and set_play_time divides the pass by the frame count, so it has to come second;
 * play then starts the clock at 0. An update adds to the clock, and a change of frame copies that
 * frame's box into source_, which drawing cuts from the image.
 */
#include "tarvo/vexlo/animation_spot.h"

#include <cmath>

#include "kavo/graphics/draw_mode.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image.h"
#include "tarvo/vexlo/skin.h"

namespace tarvo::vexlo {

namespace {
int to_ms(float seconds) { return static_cast<int>(seconds * 1000.0f + 0.5f); }
constexpr int default_frame_time_ms = 100;
} // namespace

void AnimationSpot::set_image(Kavo::Image* image) {
    image_ = image;
    data_ = nullptr;
    if (image) data_ = skin() ? skin()->animation_data(*image) : std::make_shared<AnimationRegularData>(*image);
    // -1 matches no frame, so the next recompute takes a box even for frame 0.
    frame_index_ = -1;
    source_ = Kavo::Rect();
    if (data_) set_dimensions({data_->frame_size().x(), data_->frame_size().y()});
}

void AnimationSpot::set_play_time(float seconds) {
    play_time_ms_ = to_ms(seconds);
    const int count = frame_count();
    // Rounded to the nearest millisecond: 500 ms over 8 frames is 62.5 and gives 63.
    frame_time_ms_ = count > 0 ? static_cast<int>(float(play_time_ms_) / float(count) + 0.5f) : 0;
    if (frame_time_ms_ == 0) frame_time_ms_ = default_frame_time_ms;
}

int AnimationSpot::current_frame() const {
    if (frame_time_ms_ == 0) return 0;
    const int frame = time_ms_ / frame_time_ms_;
    // Rounding can leave time after the last frame: 100 ms over 7 frames gives 14 ms each, and 98
    // / 14 is 7, held here at frame 6.
    const int last = frame_count() - 1;
    return frame < last ? frame : (last > 0 ? last : 0);
}

bool AnimationSpot::recompute_frame() {
    if (!data_) return false;
    const int frame = current_frame();
    if (frame == frame_index_) return false;
    frame_index_ = frame;
    const AnimationData::Frame& f = data_->frame(frame);
    source_ = Kavo::Rect(f.source_min.x(), f.source_min.y(), f.source_max.x() - f.source_min.x(),
                         f.source_max.y() - f.source_min.y());
    return true;
}

void AnimationSpot::set_time(float seconds) {
    time_ms_ = to_ms(seconds);
    recompute_frame();
    update(0);
}

void AnimationSpot::play() {
    if (!image_) return;
    set_time(0);
    playing_ = true;
    finished_ = false;
    paused_ = false;
}

void AnimationSpot::stop() {
    playing_ = false;
    finished_ = true;
    set_time(0);
}

bool AnimationSpot::on_update(float dt) {
    if (!image_ || !playing_ || paused_) return false;
    time_ms_ += to_ms(dt);
    // Strictly greater: set_time below calls update(0) with the clock at the play time and
    // playing_ still true, and that nested call must not end the pass again.
    if (time_ms_ > play_time_ms_) {
        if (!loop_) {
            set_time(play_time());
            // This rewinds to 0, so a finished spot that is not hidden shows its first frame.
            stop();
            return true;
        }
        time_ms_ = 0;
    }
    return recompute_frame();
}

void AnimationSpot::on_draw(Kavo::Graphics* g) {
    if (!image_ || !(playing_ || (finished_ && !hide_when_finished_))) return;
    const AnimationData::Frame& frame = data_->frame(frame_index_);
    const int x = static_cast<int>(std::lround(position().x() + frame.offset.x() + g->mTransX));
    const int y = static_cast<int>(std::lround(position().y() + frame.offset.y() + g->mTransY));
    const int mode = additive_ ? Kavo::DRAWMODE_ADDITIVE : g->GetDrawMode();
    g->mDestImage->Blt(image_, x, y, source_, Kavo::Color(255, 255, 255, 255), mode);
}

} // namespace tarvo::vexlo
