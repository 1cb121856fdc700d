#pragma once
// A picture of a screen: its root control and children drawn into a new
// image of the screen's size, also while the screen is hidden or frozen.
// Push-screen effects use it to show the screen they bring in.
#include <memory>

namespace Kavo {
class MemoryImage;
}

namespace tarvo::vexlo {

class BasicScreen;

// The screen's root must be in the widget manager's tree; otherwise the image stays transparent.
// An image given in `reuse` is cleared and drawn on in place of a new one, as a new one would be.
std::unique_ptr<Kavo::MemoryImage> create_screen_image(BasicScreen& screen,
                                                       std::unique_ptr<Kavo::MemoryImage> reuse = nullptr);

} // namespace tarvo::vexlo
