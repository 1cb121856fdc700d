#pragma once
// Whether the frame a screen drew last still stands on the display surface it draws to, so that
// the screen's next frame needs to draw only where something moved. It stands when the screen
// was, then and now, all the frame shows (drawn whole and in 2D) and nothing has written the
// surface since but a cursor taken out again and the lock of the frame being drawn now.
#include <cstdint>

namespace Kavo {
class Graphics;
class Image;
}

namespace tarvo::vexlo {

class StandingFrame {
public:
    // `alone`: whether the screen is all the frame drawn now shows.
    bool stands(Kavo::Graphics& g, bool alone) const;
    // After a frame: what a later `stands` compares with (nothing, if the frame showed more than the
    // screen or is not on a display surface).
    void drawn(Kavo::Graphics& g, bool alone);
    void forget() { image_ = nullptr; }

private:
    const Kavo::Image* image_ = nullptr;
    uint64_t revision_ = 0;
};

} // namespace tarvo::vexlo
