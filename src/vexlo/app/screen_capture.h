#pragma once
// Pictures of the screen: what the display last drew, the widget tree drawn
// afresh, and the scale that fits a picture into a frame.
#include <memory>

#include "tarvo/math/dimensions2.h"
#include "tarvo/math/vector2.h"

namespace Kavo {
class MemoryImage;
}

namespace tarvo::vexlo {

// Copies the display's draw surface (alpha 255) into `target`, which must be
// exactly the application's size, else throws and leaves it alone. A surface
// whose pixels cannot be read leaves the target unchanged.
void capture_screen(Kavo::MemoryImage& target);

// A new image of the application's size, transparent, with every visible widget drawn into it.
std::shared_ptr<Kavo::MemoryImage> render_screen_image();

// Scales `size` in place to fit `frame` keeping its proportions; returns the
// offset that centres it. A 0 x 0 size stays 0 x 0 and is centred.
math::Vector2<int> fit_size(const math::Dimensions2<int>& frame, math::Dimensions2<int>& size);

} // namespace tarvo::vexlo
