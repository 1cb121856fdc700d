#pragma once
// A spot that plays the frames of an animation image. So far the plain
// forward play drawn at whole pixels: direction, rotation, scale, fading,
// sub-pixel positions and cloning join here.
#include <memory>

#include "kavo/graphics/rect.h"
#include "tarvo/vexlo/animation_data.h"
#include "tarvo/vexlo/basic_spot.h"

namespace Kavo {
class Image;
}

namespace tarvo::vexlo {

class AnimationSpot : public BasicSpot {
public:
    // Takes the image's frames from the main skin (its cel grid while there is
    // no skin), forgets the current frame and sizes the spot to one frame.
    void set_image(Kavo::Image* image);
    Kavo::Image* image() const { return image_; }
    const std::shared_ptr<AnimationData>& animation_data() const { return data_; }
    // Seconds for one pass; call after set_image (the frame time needs the frame count).
    void set_play_time(float seconds);
    float play_time() const { return play_time_ms_ / 1000.0f; }
    void set_time(float seconds);
    float time() const { return time_ms_ / 1000.0f; }
    void play();
    void stop();
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool is_playing() const { return playing_ && !paused_; }
    bool is_finished() const { return finished_; }
    void set_loop(bool loop) { loop_ = loop; }
    bool is_loop() const { return loop_; }
    void set_additive() { additive_ = true; }
    bool is_additive() const { return additive_; }
    void set_hide_when_finished(bool hide) { hide_when_finished_ = hide; }
    int current_frame() const;
    int frame_count() const { return data_ ? data_->frame_count() : 0; }
    const Kavo::Rect& source_rect() const { return source_; }

protected:
    void on_draw(Kavo::Graphics* g) override;
    bool on_update(float dt) override;

private:
    // Takes the current frame's box; true when the frame changed.
    bool recompute_frame();

    Kavo::Image* image_ = nullptr;
    std::shared_ptr<AnimationData> data_;
    int time_ms_ = 0;
    int play_time_ms_ = 0;
    int frame_time_ms_ = 0;
    Kavo::Rect source_;
    int frame_index_ = -1;
    bool playing_ = false;
    bool finished_ = false;
    bool paused_ = false;
    bool loop_ = false;
    bool additive_ = false;
    bool hide_when_finished_ = true;
};

} // namespace tarvo::vexlo
