#pragma once
// Small drawing helpers of the game.
#include "tarvo/math/point2.h"

namespace Kavo {
class Graphics;
class Image;
class MemoryImage;
} // namespace Kavo

namespace tarvo::verdel {

// Draws the image at (x, y) faded by alpha: nothing at 0 or less, a plain
// draw through the context at 1 or more. A faded draw goes straight into the
// context's target (past its clip), cut at the screen's top-left corner and
// at max_width and max_height.
void draw_image_alpha(Kavo::Graphics& g, Kavo::Image* image, int x, int y, float alpha, int max_width, int max_height);

// The top-left corner of the image centred on the point, its halves cut toward zero.
math::Point2<int> centred_corner(const Kavo::Image& image, const math::Point2<int>& centre);
// Draws the image centred on the point.
void draw_centred(Kavo::Graphics& g, Kavo::Image* image, const math::Point2<int>& centre);

// Makes `copy` the source's size with its pixels (transparent when they cannot be read).
void copy_image_pixels(Kavo::MemoryImage& source, Kavo::MemoryImage& copy);

// True outside the image or on a pixel that is not fully opaque.
bool image_transparent_at(Kavo::MemoryImage& image, const math::Point2<int>& point);

} // namespace tarvo::verdel
