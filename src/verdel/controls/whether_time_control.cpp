/*
 * Draws the day clock from the weather kind, the day's length and the time left, which the setters
 * store and on_draw() turns into pictures. Language properties place the pointer and set its range
 * of angles, and pointer_angle() maps the elapsed part of the day onto that range. The weather
 * picture is looked up at drawing time, after set_weather() has dropped the old one. set_time()
 * also plays the ticks, so their timing depends on how often it is called.
 */
#include "verdel/controls/whether_time_control.h"

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/resources/skin.h"
#include "vexlo/audio/sounds.h"
#include "verdel/controls/status_panel_area.h"

namespace tarvo::verdel {

namespace {

const std::string images = "root/whether_time_ctrl/";

// Needs the main skin to be there already, whereas day_clock_area() copes without one.
Kavo::Image* dial_image(const std::string& name) { return vexlo::skin()->image(images + name); }

} // namespace

Kavo::Rect day_clock_area() {
    vexlo::Skin* skin = vexlo::skin();
    if (!skin)
        return {};
    const std::string path = "root/game_screen/whether_time_ctrl";
    const math::Point2<int> at = skin->position(path);
    const math::Dimensions2<int> size = skin->dimensions(path);
    return {at.x(), at.y(), size.width(), size.height()};
}

WhetherTimeControl::WhetherTimeControl(vexlo::Control* parent, const std::string& skin_path)
    : vexlo::Control(skin_path),
      back_(dial_image("back")),
      fore_(dial_image("fore")),
      small_back_(dial_image("small_back")),
      small_fore_(dial_image("small_fore")),
      pointer_(dial_image("pointer")),
      holder_("root/controls/time", false) {
    // The updaters write straight into the fields. holder_ is the last member, so it is destroyed
    // before the fields it is bound to.
    holder_.point_value("rotate_pos", {0, 0}, properties::make_point_updater(rotate_pos_));
    holder_.point_value("rotate_center", {0, 0}, properties::make_point_updater(rotate_center_));
    holder_.float_value("min_angle", 0.0f, properties::make_float_updater(min_angle_));
    // Written with all its digits: the short float text would not read back as 2 pi.
    holder_.value("max_angle", "6.2831855", properties::make_float_updater(max_angle_));
    if (parent)
        parent->add_child(*this);
}

WhetherTimeControl::~WhetherTimeControl() = default;

void WhetherTimeControl::set_weather(int kind) {
    if (kind == weather_kind_)
        return;
    // Clearing the picture is what makes the next on_draw() load the new kind; setting the same
    // kind again keeps the loaded one.
    weather_kind_ = kind;
    weather_picture_ = nullptr;
}

void WhetherTimeControl::set_day_length(float seconds) { day_length_ = seconds; }

void WhetherTimeControl::set_time(float seconds_left) {
    time_left_ = seconds_left;
    if (seconds_left >= 5)
        return;
    // The cut to whole seconds gives one tick per value: 4.9 plays for 4, 4.2 is silent, 3.9 plays
    // for 3, and so on down to 0. The field starts at 0, so a first call with less than a second
    // left makes no sound.
    const int32_t second = int32_t(seconds_left);
    if (second == last_tick_second_)
        return;
    last_tick_second_ = second;
    vexlo::play_sound("data/sounds/tick");
}

void WhetherTimeControl::set_small(bool small) { small_ = small; }

void WhetherTimeControl::load_weather_picture() {
    static const char* const names[] = {"normal", "sun", "rain"};
    weather_picture_ = weather_kind_ >= 0 && weather_kind_ < 3 ? dial_image(names[weather_kind_]) : nullptr;
}

float WhetherTimeControl::pointer_angle() const {
    // A day without length has not begun to run: (x - x) / 0 would be NaN.
    if (!(day_length_ > 0))
        return min_angle_;
    // With a day of 120 s and 30 s left, 0.75 has elapsed, and a range from 0 to 2 pi gives about
    // 4.71. The result is not clamped: more time left than the day's length lands below
    // min_angle_.
    const float elapsed = (day_length_ - time_left_) / day_length_;
    return min_angle_ + (max_angle_ - min_angle_) * elapsed;
}

void WhetherTimeControl::draw_pointer(Kavo::Graphics& g) {
    g.DrawImageRotatedF(pointer_, float(rotate_pos_.x()), float(rotate_pos_.y()), double(pointer_angle()),
                        float(rotate_center_.x()), float(rotate_center_.y()));
}

void WhetherTimeControl::on_draw(Kavo::Graphics& g) {
    if (!weather_picture_)
        load_weather_picture();
    const int width = dimensions().width();
    if (!small_) {
        // The order matters: the pointer lies on the back picture, and the fore picture covers
        // both pointer and weather. The weather picture is aligned right, so one 60 wide in a
        // control 200 wide starts at 140.
        g.DrawImage(back_, 0, 0);
        draw_pointer(g);
        if (weather_picture_)
            g.DrawImage(weather_picture_, width - weather_picture_->GetWidth(), 0);
        g.DrawImage(fore_, 0, 0);
        return;
    }
    // The small fore picture stands where the small back does, whatever its own width.
    const int small_x = width - small_back_->GetWidth();
    g.DrawImage(small_back_, small_x, 0);
    if (weather_picture_)
        g.DrawImage(weather_picture_, width - weather_picture_->GetWidth(), 0);
    g.DrawImage(small_fore_, small_x, 0);
}

} // namespace tarvo::verdel
