#pragma once
// The day clock and weather dial of the game screen: a pointer turning once
// over the dial face while the farm day runs, the day's weather picture in
// the corner, and a tick sound for each of the day's last five seconds. In
// small mode (the farm shop) it shows only the weather picture.
#include <cstdint>
#include <string>

#include "tarvo/math/point2.h"
#include "vexlo/gui/control.h"
#include "vexlo/properties/vexlo_property_holder.h"

namespace tarvo::verdel {

class WhetherTimeControl : public vexlo::Control {
public:
    // Added to `parent` when there is one. The dial's pictures come from the
    // main skin, which fails with "Image resource not found: ..." for a
    // missing one; its layout from the language properties of "root/controls/time".
    WhetherTimeControl(vexlo::Control* parent, const std::string& skin_path);
    ~WhetherTimeControl() override;

    // 0 normal, 1 sun, 2 rain; a new kind is loaded at the next draw.
    void set_weather(int kind);
    int weather() const { return weather_kind_; }
    // Set before the first draw in normal mode.
    void set_day_length(float seconds);
    // Stores the time left; below 5 s each new whole second plays "data/sounds/tick".
    void set_time(float seconds_left);
    void set_small(bool small);

    // The picture of the current kind (none for an unknown kind).
    void load_weather_picture();
    Kavo::Image* weather_picture() const { return weather_picture_; }
    // The pointer's angle for the time left; the minimum angle while the day has no length.
    float pointer_angle() const;
    void draw_pointer(Kavo::Graphics& g);

    void on_draw(Kavo::Graphics& g) override;

private:
    int32_t weather_kind_ = 0;
    Kavo::Image* back_ = nullptr;
    Kavo::Image* fore_ = nullptr;
    Kavo::Image* small_back_ = nullptr;
    Kavo::Image* small_fore_ = nullptr;
    Kavo::Image* weather_picture_ = nullptr;
    Kavo::Image* pointer_ = nullptr;
    bool small_ = false;
    float day_length_ = 0;
    float time_left_ = 0;
    int32_t last_tick_second_ = 0;
    math::Point2<int> rotate_pos_;
    math::Point2<int> rotate_center_;
    float min_angle_ = 0;
    float max_angle_ = 6.2831855f;
    vexlo::VexloPropertyHolder holder_;
};

} // namespace tarvo::verdel
