#pragma once
// Drawing helpers of the shop entries that fade and fill their pictures.
#include <memory>

#include "tarvo/math/point2.h"

namespace Kavo {
class Graphics;
class Image;
class MemoryImage;
} // namespace Kavo

namespace tarvo::verdel {

class ChangeCapacityObject;

// The alpha of a highlight between 0 and 1: trunc(highlight x 255 + 0.5).
int highlight_alpha(float highlight);
// Blits the whole image at the point with the alpha, straight onto the
// context's target (past its translation and clip).
void blit_faded(Kavo::Graphics& g, Kavo::Image& image, const math::Point2<int>& at, int alpha);
// Composes the picture in `scratch` (reused while the size stays) and blits
// it faded at the point.
void draw_faded(Kavo::Graphics& g, ChangeCapacityObject& picture, const math::Point2<int>& at, int alpha,
                Kavo::MemoryImage& scratch);
// A new image of the picture's size holding it drawn full at (0, 0); its
// position and fill are left as they were.
std::unique_ptr<Kavo::MemoryImage> draw_full(ChangeCapacityObject& picture);

} // namespace tarvo::verdel
