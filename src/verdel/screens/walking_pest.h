#pragma once
// A pest that walks across a loading or credits screen: a kind picked at
// random from the language property "root/loading/bugs", its "move/right"
// picture (mirrored when it walks to the left) cut into the kind's cells,
// playing in a loop.
#include <memory>
#include <string>

namespace Kavo {
class Graphics;
class MemoryImage;
}

namespace tarvo::vexlo {
class AnimationSpot;
}

namespace tarvo::verdel {

struct WalkingPest {
    // Empty when the kind list is empty or the picture is missing.
    std::shared_ptr<vexlo::AnimationSpot> spot;
    // The mirror the spot shows, when it walks to the left.
    std::shared_ptr<Kavo::MemoryImage> mirrored;
};

// Takes the picture from `group` of the game's image cache, which keeps it.
WalkingPest make_walking_pest(const std::string& group, bool to_the_left);

// Draws the pest only while its whole frame lies inside the 800-pixel-wide
// window: an animation spot blits without clipping.
void draw_walking_pest(Kavo::Graphics& g, vexlo::AnimationSpot& pest);

} // namespace tarvo::verdel
