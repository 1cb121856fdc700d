/*
 * Renders capacity pictures into off-screen images, either to show one faded as a whole or to keep
 * it as a finished picture. Both ways clear the image first and then draw through
 * draw_at_origin(), which moves the picture itself for the moment and so needs it mutable.
 */
#include "verdel/items/shop_entry_drawing.h"

#include "kavo/graphics/draw_mode.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "verdel/farm/change_capacity_object.h"

namespace tarvo::verdel {

namespace {

// Draws the picture into the image at (0, 0), then puts it back.
void draw_at_origin(ChangeCapacityObject& picture, Kavo::MemoryImage& image) {
    const math::Point2<int> position = picture.position();
    picture.set_position({0, 0});
    Kavo::Graphics g(&image);
    picture.draw(g);
    picture.set_position(position);
}

} // namespace

// Adding a half before the cast cuts the fraction rounds to the nearest step: 0.5 gives 127.5 +
// 0.5 = 128.
int highlight_alpha(float highlight) { return static_cast<int>(highlight * 255 + 0.5f); }

void blit_faded(Kavo::Graphics& g, Kavo::Image& image, const math::Point2<int>& at, int alpha) {
    if (!g.mDestImage)
        return;
    g.mDestImage->Blt(&image, at.x(), at.y(), Kavo::Rect(0, 0, image.GetWidth(), image.GetHeight()),
                      Kavo::Color(255, 255, 255, alpha), Kavo::DRAWMODE_NORMAL);
}

void draw_faded(Kavo::Graphics& g, ChangeCapacityObject& picture, const math::Point2<int>& at, int alpha,
                Kavo::MemoryImage& scratch) {
    const math::Dimensions2<int> size = picture.size();
    if (size.width() < 1 || size.height() < 1)
        return;
    // Create() runs only on a change of size, so one scratch image serves frame after frame.
    if (scratch.GetWidth() != size.width() || scratch.GetHeight() != size.height())
        scratch.Create(size.width(), size.height());
    scratch.Clear();
    draw_at_origin(picture, scratch);
    blit_faded(g, scratch, at, alpha);
}

std::unique_ptr<Kavo::MemoryImage> draw_full(ChangeCapacityObject& picture) {
    auto image = std::make_unique<Kavo::MemoryImage>();
    image->Create(picture.size().width(), picture.size().height());
    image->Clear();
    const float fill = picture.fill();
    picture.set_fill(1.0f);
    draw_at_origin(picture, *image);
    picture.set_fill(fill);
    return image;
}

} // namespace tarvo::verdel
