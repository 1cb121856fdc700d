#include "verdel/controls/medal_static_image.h"

#include "kavo/graphics/graphics.h"

namespace tarvo::verdel {

MedalStaticImage::MedalStaticImage() : StaticImage(std::string()) {}

MedalStaticImage::~MedalStaticImage() = default;

void MedalStaticImage::set_hover_image(Kavo::Image* image) {
    hover_spot_.set_image(image);
    // The spot's own size and place take no part in drawing the highlight.
    hover_spot_.set_dimensions(image_dimensions());
    hover_spot_.set_position(absolute_position());
}

void MedalStaticImage::on_draw(Kavo::Graphics& g) {
    StaticImage::on_draw(g);
    if (hovered_ && hover_spot_.image())
        g.DrawImage(hover_spot_.image(), 0, 0);
}

// Coordinates come relative to the control, as the framework passes them.
void MedalStaticImage::on_cursor_move(int x, int y) {
    const math::Point2<int> origin = absolute_position();
    hovered_ = contains_point({origin.x() + x, origin.y() + y});
}

void MedalStaticImage::on_cursor_leave() { hovered_ = false; }

} // namespace tarvo::verdel
