/*
 * Draws a screen's root into a memory image and hands the image to the caller, changing the root's
 * visibility only for the length of the drawing.
 */
#include "vexlo/screens/create_screen_image.h"

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "tarvo/profile_sample.h"
#include "vexlo/gui/control.h"
#include "vexlo/screens/basic_screen.h"

namespace tarvo::vexlo {

std::unique_ptr<Kavo::MemoryImage> create_screen_image(BasicScreen& screen, std::unique_ptr<Kavo::MemoryImage> reuse) {
    ProfileSample sample("create_screen_image");
    const math::Dimensions2<int> size = screen.dimensions();
    std::unique_ptr<Kavo::MemoryImage> image = reuse ? std::move(reuse) : std::make_unique<Kavo::MemoryImage>();
    image->CreateCleared(size.width(), size.height());
    Control& root = screen.control();
    const bool was_visible = root.is_visible();
    // A screen with a starting effect is hidden by after_attach, so its root has to be shown for
    // the picture.
    root.set_visible(true);
    Kavo::Graphics g(image.get());
    root.draw_into(g, 0, 0);
    root.set_visible(was_visible);
    return image;
}

} // namespace tarvo::vexlo
