#pragma once
// Keeps the clicks of one gesture on the screen they were meant for. A press
// belongs to the gesture of the press before it when it comes with the same
// button within the double-click time and distance of it (the second and
// third click of a double or triple click). Once a screen has left the stack
// during a gesture, the gesture's further presses and their releases reach no
// screen: the second click of a double-click on a dialog's OK never lands on
// the button the dialog uncovered. The time is the game's step clock, so that
// a demo replays alike.
#include <cstdint>

#include "tarvo/math/point2.h"

namespace tarvo::vexlo {

class GestureGuard {
public:
    // The platform's double-click time and radius.
    static constexpr uint64_t double_click_ms = 500;
    static constexpr int double_click_radius = 32;

    // The game clock moved on by one step.
    void advance(uint64_t ms) { now_ms_ += ms; }
    // A screen left the stack.
    void screen_left();
    // A press of a button (0 left, 1 right, 2 middle) at a point; false: it is dropped.
    bool let_press(int button, const math::Point2<int>& point);
    // false: the release of a dropped press, dropped as well.
    bool let_release(int button);

private:
    bool in_gesture() const;

    uint64_t now_ms_ = 0;
    bool pressed_ = false;
    int button_ = 0;
    uint64_t press_ms_ = 0;
    math::Point2<int> press_point_;
    bool guarding_ = false;
    // One bit a button whose press was dropped.
    unsigned dropped_ = 0;
};

} // namespace tarvo::vexlo
