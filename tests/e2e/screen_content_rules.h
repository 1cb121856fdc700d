#pragma once
// What a screen on top must show, where the layout rules judge only what it must not cover: a
// farm day its field, its status panel with the Menu button, its day clock and, once built, the
// well; the farm's shop its beds and its start-day button; a menu its buttons. Each is a shown
// part of the screen and drawn: the frame drawn without it differs over its place. No screen on
// top shows nothing but its input handler: drawn alone, such a screen shows more than one colour
// (the pause its words), where a black, empty one hides the screen under it behind one colour. And the frame of a running farm day moves: one that
// stands still through many updates of a running day is a picture left over, not the day.
// Each fault is one line.
#include <cstdint>
#include <string>
#include <vector>

#include "kavo/graphics/memory_image.h"

namespace Kavo {
class Rect;
}

namespace tarvo::vexlo {
class BasicScreen;
class Control;
} // namespace tarvo::vexlo

namespace tarvo::verdel {
class App;
}

namespace e2e {

class CampaignDriver;

class ScreenContentRules {
public:
    // The faults of a screen state that held still, `top` on top, named `screen`.
    std::vector<std::string> missing(tarvo::verdel::App& app, tarvo::vexlo::BasicScreen& top,
                                     const std::string& screen);
    // After every update: the fault once the frame of a running farm day stood still too long, else empty.
    std::string watch_frame(CampaignDriver& driver, const std::string& screen);

private:
    // The part `what` of the screen whose root is `root`: shown there and drawn over `area`, by itself
    // or by `drawn_by`; the faults.
    void require(tarvo::verdel::App& app, const tarvo::vexlo::Control& root, tarvo::vexlo::Control* part,
                 const std::string& what, const Kavo::Rect& area, std::vector<std::string>& faults,
                 tarvo::vexlo::Control* drawn_by = nullptr);
    // The screen whose root this is, drawn alone over nothing, shows more than one colour.
    bool draws_a_picture(tarvo::vexlo::Control& root);
    // The pixels of `area` that differ when the frame is drawn without `part`.
    int64_t drawn_pixels(tarvo::verdel::App& app, tarvo::vexlo::Control& part, const Kavo::Rect& area);

    // Scratch frames, kept between checks.
    Kavo::MemoryImage whole_;
    Kavo::MemoryImage without_;
    // The running farm day's frame: its screen, the digest of its pixels, since when it held and the
    // day's time left then.
    const void* day_ = nullptr;
    uint64_t revision_ = 0;
    uint64_t digest_ = 0;
    int32_t still_since_ = -1;
    float time_left_ = 0;
};

} // namespace e2e
