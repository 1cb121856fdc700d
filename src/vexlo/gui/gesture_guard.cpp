/*
 * Decides press by press which clicks reach a screen. let_press measures each press against the
 * one before it, dropped or not, so a triple click is followed click by click. screen_left arms
 * the guard, the first press outside the gesture disarms it, and dropped_ pairs each dropped press
 * with its release.
 */
#include "vexlo/gui/gesture_guard.h"

namespace tarvo::vexlo {

// The limit is inclusive: after a press at 1000 ms, 1500 still belongs to the gesture and 1501
// does not.
bool GestureGuard::in_gesture() const { return pressed_ && now_ms_ - press_ms_ <= double_click_ms; }

void GestureGuard::screen_left() {
    if (in_gesture())
        guarding_ = true;
}

bool GestureGuard::let_press(int button, const math::Point2<int>& point) {
    const int dx = point.x() - press_point_.x();
    const int dy = point.y() - press_point_.y();
    const bool same_gesture =
        in_gesture() && button == button_ && dx * dx + dy * dy <= double_click_radius * double_click_radius;
    pressed_ = true;
    button_ = button;
    press_ms_ = now_ms_;
    press_point_ = point;
    if (guarding_ && same_gesture) {
        dropped_ |= 1u << button;
        return false;
    }
    guarding_ = false;
    return true;
}

bool GestureGuard::let_release(int button) {
    const unsigned bit = 1u << button;
    if ((dropped_ & bit) == 0)
        return true;
    dropped_ &= ~bit;
    return false;
}

} // namespace tarvo::vexlo
