/*
 * Draws, copies and tests images. A partly faded image is clipped by hand and blitted into the
 * target, while full-alpha and centred draws go through the graphics context. The pixel test and
 * the copy work on raw 32-bit pixels.
 */
#include "verdel/model/image_helpers.h"

#include <cmath>
#include <cstring>

#include "kavo/graphics/draw_mode.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"

namespace tarvo::verdel {

void draw_image_alpha(Kavo::Graphics& g, Kavo::Image* image, int x, int y, float alpha, int max_width, int max_height) {
    if (!image || alpha <= 0)
        return;
    // Rounded down, not truncated: -10 + 0.5 must land on -10, or a faded
    // image left of the screen would shift one pixel right.
    int sx = static_cast<int>(std::floor(x + g.mTransX + 0.5f));
    int sy = static_cast<int>(std::floor(y + g.mTransY + 0.5f));
    int source_x = 0;
    int source_y = 0;
    int width = image->GetWidth();
    int height = image->GetHeight();
    // The part left of the target is skipped in the source: at sx -10, a 64 wide image is read
    // from column 10, 54 wide, and lands at 0.
    if (sx < 0) {
        source_x = -sx;
        width += sx;
        sx = 0;
    }
    if (sy < 0) {
        source_y = -sy;
        height += sy;
        sy = 0;
    }
    if (alpha >= 1) {
        g.DrawImage(image, x, y);
        return;
    }
    if (width > max_width - sx)
        width = max_width - sx;
    if (height > max_height - sy)
        height = max_height - sy;
    // An image wholly outside the target has a width or height of zero or less by now.
    if (width < 1 || height < 1)
        return;
    const Kavo::Color fade(255, 255, 255, static_cast<int>(alpha * 255 + 0.5f));
    g.mDestImage->Blt(image, sx, sy, Kavo::Rect(source_x, source_y, width, height), fade, Kavo::DRAWMODE_NORMAL);
}

bool image_transparent_at(Kavo::MemoryImage& image, const math::Point2<int>& point) {
    // A negative coordinate becomes a huge unsigned one, so the upper bound check alone catches
    // both sides.
    const auto x = static_cast<unsigned>(point.x());
    const auto y = static_cast<unsigned>(point.y());
    if (x >= static_cast<unsigned>(image.GetWidth()) || y >= static_cast<unsigned>(image.GetHeight()))
        return true;
    const uint32_t pixel = image.GetBits()[y * static_cast<unsigned>(image.GetWidth()) + x];
    return (pixel >> 24) < 255;
}

void copy_image_pixels(Kavo::MemoryImage& source, Kavo::MemoryImage& copy) {
    copy.Create(source.GetWidth(), source.GetHeight());
    const uint32_t* bits = source.GetBits();
    // Create gave the copy the source's dimensions, so the copy's pixel count fits both buffers.
    if (bits)
        std::memcpy(copy.GetBits(), bits, copy.GetPixelCount() * sizeof(uint32_t));
    else
        copy.Clear();
    copy.BitsChanged();
}

math::Point2<int> centred_corner(const Kavo::Image& image, const math::Point2<int>& centre) {
    // With width 5 and centre 100, the corner is 98.
    return {centre.x() - image.GetWidth() / 2, centre.y() - image.GetHeight() / 2};
}

void draw_centred(Kavo::Graphics& g, Kavo::Image* image, const math::Point2<int>& centre) {
    const math::Point2<int> corner = centred_corner(*image, centre);
    g.DrawImage(image, corner.x(), corner.y());
}

} // namespace tarvo::verdel
