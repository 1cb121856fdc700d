#pragma once
// Image blits that go straight to the destination image of a drawing
// context: its translation and clip apply, its scale and colour do not.
// Each does nothing when the image or the context is missing.
#include "tarvo/math/point2.h"

namespace Kavo {
class Graphics;
class Image;
} // namespace Kavo

namespace tarvo::vexlo {

// Opaque, in the normal draw mode.
void blit_image(Kavo::Image* image, Kavo::Graphics* g, int x, int y);
// Nothing when the width or the height is not positive.
void blit_image_stretched(Kavo::Image* image, Kavo::Graphics* g, int x, int y, int width, int height);
// Opacity at most 1; nothing at 0 or below. The position is rounded after the translation.
void blit_image_alpha(Kavo::Image* image, Kavo::Graphics* g, float x, float y, float opacity, int draw_mode);
void blit_image_scaled(Kavo::Image* image, Kavo::Graphics* g, float x, float y, float opacity, float scale,
                       int draw_mode);
// Turned by -angle radians about the image's centre.
void blit_image_rotated(Kavo::Image* image, Kavo::Graphics* g, float x, float y, float opacity, float angle,
                        int draw_mode);
// Mapped onto the quadrilateral top-left, top-right, bottom-right, bottom-left.
void blit_image_quad(Kavo::Image* image, Kavo::Graphics* g, const math::Point2<float>& p1,
                     const math::Point2<float>& p2, const math::Point2<float>& p3, const math::Point2<float>& p4,
                     float opacity, int draw_mode);

} // namespace tarvo::vexlo
