#pragma once
// A picture of the game's image cache (group "common") as a screen's
// background: the root control takes its size. A name the cache does not
// have (also an empty one) leaves the screen without a background picture
// at the size it had.
#include <string>

namespace tarvo::vexlo {
class BasicScreen;
}

namespace tarvo::verdel {

void set_cached_background(vexlo::BasicScreen& screen, const std::string& name);

} // namespace tarvo::verdel
