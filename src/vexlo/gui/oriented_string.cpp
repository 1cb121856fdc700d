/*
 * Caches a line of text as a picture and draws it rotated. The setters store a new value and drop
 * the picture, and the next draw with a text and a font builds it again, so several changes in a
 * row cost one rendering. The size is measured at once, so an owner can read it before any draw.
 */
#include "vexlo/gui/oriented_string.h"

#include <algorithm>

#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"

namespace tarvo::vexlo {

namespace {
constexpr int margin = 10; // each side of the text, so that a rotated picture keeps its ends
}

struct OrientedString::Impl {
    std::wstring text;
    Kavo::Font* font = nullptr;
    Kavo::Color color{0, 0, 0, 255};
    float angle = 0;
    std::shared_ptr<Kavo::MemoryImage> picture;
    math::Dimensions2<int> text_size;

    // A text 80 wide gives a width of 100, a margin on each side.
    void changed() {
        text_size = font ? math::Dimensions2<int>(font->StringWidth(text) + 2 * margin, font->GetHeight())
                         : math::Dimensions2<int>();
        picture.reset();
    }
};

OrientedString::OrientedString() : impl_(std::make_unique<Impl>()) {}
OrientedString::~OrientedString() = default;

void OrientedString::set_text(const std::wstring& text) {
    if (text == impl_->text)
        return;
    impl_->text = text;
    impl_->changed();
}

void OrientedString::set_font(Kavo::Font* font) {
    if (font == impl_->font)
        return;
    impl_->font = font;
    impl_->changed();
}

void OrientedString::set_angle(float radians) {
    if (radians == impl_->angle)
        return;
    impl_->angle = radians;
    impl_->changed();
}

// Colour does not affect the measured size, so only the picture goes.
void OrientedString::set_color(const Kavo::Color& color) {
    impl_->color = color;
    impl_->picture.reset();
}

const math::Dimensions2<int>& OrientedString::text_dimensions() const { return impl_->text_size; }

void OrientedString::on_draw(Kavo::Graphics* g) {
    Impl& s = *impl_;
    if (s.text.empty() || !s.font)
        return;
    if (!s.picture) {
        s.picture = std::make_shared<Kavo::MemoryImage>();
        s.picture->Create(s.text_size.width(), s.text_size.height());
        Kavo::Graphics picture_graphics(s.picture.get());
        s.font->DrawString(&picture_graphics, margin, s.font->GetAscent(), s.text, s.color,
                           Kavo::Rect(0, 0, s.text_size.width() - 2 * margin, s.font->GetHeight()));
    }
    // The spot's width cuts the picture from the right: 60 with a picture of 100 draws its left 60
    // columns. The height is not limited.
    const Kavo::Rect source(0, 0, std::min(s.picture->GetWidth(), dimensions().width()), s.picture->GetHeight());
    g->DrawImageRotated(s.picture.get(), position().x(), position().y(), s.angle, &source);
}

} // namespace tarvo::vexlo
