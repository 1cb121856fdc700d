#pragma once
// A spot that plays a frame animation of one image: frames are cells of the
// image, laid out by the image's AnimationData from the main skin. Times are
// given in seconds and kept as whole milliseconds.
#include <memory>
#include <string>

#include "kavo/graphics/rect.h"
#include "tarvo/math/vector2.h"
#include "vexlo/gui/basic_spot.h"

namespace Kavo {
class Image;
}

namespace tarvo::vexlo {

class AnimationData;

class AnimationSpot : public BasicSpot {
public:
    AnimationSpot();
    ~AnimationSpot() override;

    // Takes the frames from the main skin and sizes the spot to one frame.
    void set_image(Kavo::Image* image);
    Kavo::Image* image() const;
    const std::shared_ptr<AnimationData>& animation_data() const;

    // After set_image: the frame time divides the play time by the frame count.
    void set_play_time(float seconds);
    float play_time() const;
    void set_time(float seconds);
    float time() const;

    void play();
    void stop();
    void pause();
    void resume();
    bool is_playing() const;
    bool is_finished() const;

    void set_loop(bool loop);
    bool is_loop() const;
    // Additive drawing can be turned on but not off.
    void set_additive();
    bool is_additive() const;
    void set_hide_when_finished(bool hide);
    // 0 forward, 1 backward.
    void set_direction(int direction);
    int direction() const;

    // Angle, scale and the sub-pixel position are drawn only on the 3D path.
    void set_angle(float radians);
    float angle() const;
    void set_scale(float scale);
    float scale() const;
    // Clamped into 0..1.
    void set_alpha(float alpha);
    float alpha() const;

    void set_precise_position(const math::Vector2<float>& position);
    math::Vector2<float> precise_position() const;

    int current_frame() const;
    int frame_count() const;
    const Kavo::Rect& source_rect() const;

    // The settings of `other` without its position, visibility or play state.
    void copy_settings(const AnimationSpot& other);
    virtual std::unique_ptr<AnimationSpot> clone() const;

protected:
    void on_draw(Kavo::Graphics* g) override;
    bool on_update(float dt) override;
    void on_moved() override;

private:
    // Held inline: a farm makes hundreds of spots as it loads.
    struct State {
        Kavo::Image* image = nullptr;
        std::shared_ptr<AnimationData> data;
        int time = 0;
        int play_time = 0;
        int frame_time = 0;
        Kavo::Rect source;
        int frame_index = -1;
        bool playing = false;
        bool finished = false;
        bool paused = false;
        bool loop = false;
        bool additive = false;
        bool hide_when_finished = true;
        int direction = 0;
        float angle = 0;
        float scale = 1;
        float alpha = 1;
        float fraction_x = 0;
        float fraction_y = 0;
    };
    State state_;
};

// Position, image, "play_time", "loop" and "additive" of a skin path on the main skin.
void setup_animation_spot(AnimationSpot& spot, const std::string& path);

} // namespace tarvo::vexlo
