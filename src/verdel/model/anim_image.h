#pragma once
// An animation spot described by properties under a key path: "anim_image"
// (an image of the game's resource cache), "rows", "cols", "play_time" and
// "loop".
#include <memory>
#include <string>

namespace tarvo::vexlo {
class AnimationSpot;
}

namespace tarvo::verdel {

// A new spot, or an empty pointer when "anim_image" is empty or names no
// image of the group. Sets the cached image's cel grid, which every user of
// that image shares.
std::shared_ptr<vexlo::AnimationSpot> load_anim_image(const std::string& key_path, bool common,
                                                      const std::string& group);

} // namespace tarvo::verdel
