/*
 * Draws images whole, stretched, faded, scaled, rotated or mapped onto a quadrilateral. The faded,
 * scaled and rotated blits work out the translated position themselves and call the destination
 * image, passing on the context's clip or applying it first. The stretched and quadrilateral blits
 * go through the context's own drawing calls. Opacity travels as the alpha of a white colour.
 */
#include "vexlo/gui/image_blits.h"

#include <algorithm>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image.h"

namespace tarvo::vexlo {

namespace {

// Rounds to the nearest alpha, so 0.5 gives 128; the cap keeps it at 255 or below. Callers turn
// away opacities of 0 and less beforehand.
Kavo::Color white_with(float opacity) { return Kavo::Color(255, 255, 255, int(std::min(opacity, 1.0f) * 255 + 0.5f)); }

// One test for a missing image, context or destination; callers must make it before they
// dereference any of them.
Kavo::Image* destination(Kavo::Image* image, Kavo::Graphics* g) {
    return image && g ? g->mDestImage : nullptr;
}

Kavo::Rect whole(const Kavo::Image& image) { return Kavo::Rect(0, 0, image.GetWidth(), image.GetHeight()); }

} // namespace

void blit_image(Kavo::Image* image, Kavo::Graphics* g, int x, int y) {
    blit_image_alpha(image, g, float(x), float(y), 1.0f, Kavo::DRAWMODE_NORMAL);
}

void blit_image_stretched(Kavo::Image* image, Kavo::Graphics* g, int x, int y, int width, int height) {
    if (!destination(image, g) || width <= 0 || height <= 0)
        return;
    g->DrawImageStretched(image, x, y, width, height);
}

void blit_image_alpha(Kavo::Image* image, Kavo::Graphics* g, float x, float y, float opacity, int draw_mode) {
    Kavo::Image* dest = destination(image, g);
    if (!dest || opacity <= 0)
        return;
    const int left = int(x + g->mTransX + 0.5f);
    const int top = int(y + g->mTransY + 0.5f);
    const Kavo::Rect area = Kavo::Rect(left, top, image->GetWidth(), image->GetHeight())
                                .Intersection(whole(*dest))
                                .Intersection(g->mClipRect);
    if (area.mWidth < 1 || area.mHeight < 1)
        return;
    // The source rectangle starts where the clipping cut in: a 32 pixel wide image at left -10,
    // clipped at 0, is drawn 22 wide from source column 10.
    dest->Blt(image, area.mX, area.mY, Kavo::Rect(area.mX - left, area.mY - top, area.mWidth, area.mHeight),
              white_with(opacity), draw_mode);
}

void blit_image_scaled(Kavo::Image* image, Kavo::Graphics* g, float x, float y, float opacity, float scale,
                       int draw_mode) {
    Kavo::Image* dest = destination(image, g);
    if (!dest || opacity <= 0 || scale <= 0)
        return;
    // An unscaled image needs no stretching, so it takes the plain blit, which clips by hand.
    if (scale == 1.0f) {
        blit_image_alpha(image, g, x, y, opacity, draw_mode);
        return;
    }
    // Position and size are rounded separately: a width of 33 at scale 0.5 becomes 17.
    const Kavo::Rect target(int(x + g->mTransX + 0.5f), int(y + g->mTransY + 0.5f),
                            int(float(image->GetWidth()) * scale + 0.5f), int(float(image->GetHeight()) * scale + 0.5f));
    dest->StretchBlt(image, target, whole(*image), g->mClipRect, white_with(opacity), draw_mode, g->mFastStretch);
}

void blit_image_rotated(Kavo::Image* image, Kavo::Graphics* g, float x, float y, float opacity, float angle,
                        int draw_mode) {
    Kavo::Image* dest = destination(image, g);
    if (!dest || opacity <= 0)
        return;
    // The position is rounded to whole pixels before it goes back to float, and the centre comes
    // from integer division: 16 for a width of 33.
    dest->BltRotated(image, float(int(x + g->mTransX + 0.5f)), float(int(y + g->mTransY + 0.5f)), whole(*image),
                     g->mClipRect, white_with(opacity), draw_mode, -angle, float(image->GetWidth() / 2),
                     float(image->GetHeight() / 2));
}

void blit_image_quad(Kavo::Image* image, Kavo::Graphics* g, const math::Point2<float>& p1,
                     const math::Point2<float>& p2, const math::Point2<float>& p3, const math::Point2<float>& p4,
                     float opacity, int draw_mode) {
    if (!destination(image, g) || opacity <= 0)
        return;
    const Kavo::Color colour = white_with(opacity);
    // Opacity 0.5 gives 0x80FFFFFF. The cast comes before the shift because an alpha of 128 or
    // more would otherwise reach the sign bit of an int.
    const uint32_t argb = uint32_t(colour.mAlpha) << 24 | 0xFFFFFFu;
    const Kavo::TriVertex top_left{p1.x(), p1.y(), 0, 0, argb};
    const Kavo::TriVertex top_right{p2.x(), p2.y(), 1, 0, argb};
    const Kavo::TriVertex bottom_right{p3.x(), p3.y(), 1, 1, argb};
    const Kavo::TriVertex bottom_left{p4.x(), p4.y(), 0, 1, argb};
    // Both triangles share the diagonal from top-left to bottom-right, so together they cover the
    // quadrilateral.
    const Kavo::TriVertex triangles[2][3] = {{top_left, top_right, bottom_right}, {top_left, bottom_left, bottom_right}};
    // The mode belongs to the context, so it is put back for whatever is drawn next.
    const int saved_mode = g->GetDrawMode();
    g->SetDrawMode(draw_mode);
    g->DrawTrianglesTex(image, triangles, 2);
    g->SetDrawMode(saved_mode);
}

} // namespace tarvo::vexlo
