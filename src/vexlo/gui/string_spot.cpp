/*
 * Shows one line of text from a cached picture that is rendered lazily, by the first draw that
 * finds none. A new text, font or colour drops the picture; a new text or font also measures the
 * string again, so its size is known before anything is drawn. Drawing then copies the picture,
 * cut to the spot's own width, or rotates it about its middle.
 */
#include "vexlo/gui/string_spot.h"

#include <algorithm>

#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"

namespace tarvo::vexlo {

namespace {
constexpr int margin = 10;
}

struct StringSpot::Impl {
    std::wstring text;
    Kavo::Font* font = nullptr;
    Kavo::Color color{0, 0, 0, 255};
    bool centered = false;
    float angle = 0;
    std::unique_ptr<Kavo::MemoryImage> picture;
    math::Dimensions2<int> text_size;
};

StringSpot::StringSpot() : impl_(std::make_unique<Impl>()) {}
StringSpot::~StringSpot() = default;

void StringSpot::set_text(const std::wstring& text) {
    if (text == impl_->text)
        return;
    impl_->text = text;
    measure();
}

const std::wstring& StringSpot::text() const { return impl_->text; }

void StringSpot::set_font(Kavo::Font* font) {
    if (font == impl_->font)
        return;
    impl_->font = font;
    measure();
}

Kavo::Font* StringSpot::font() const { return impl_->font; }

// The colour is baked into the picture, so that goes; the measured size does not depend on it and
// stays.
void StringSpot::set_color(const Kavo::Color& color) {
    impl_->color = color;
    impl_->picture.reset();
}

const Kavo::Color& StringSpot::color() const { return impl_->color; }

void StringSpot::set_angle(float angle) { impl_->angle = angle; }
void StringSpot::set_centered() { impl_->centered = true; }
bool StringSpot::is_centered() const { return impl_->centered; }
math::Dimensions2<int> StringSpot::text_dimensions() const { return impl_->text_size; }

// An empty text or a null font leaves the size at zero, and on_draw then draws nothing. A string
// 80 wide measures 100: 80 plus two margins.
void StringSpot::measure() {
    Impl& s = *impl_;
    s.picture.reset();
    s.text_size = {};
    if (s.font && !s.text.empty())
        s.text_size = {s.font->StringWidth(s.text) + 2 * margin, s.font->GetHeight()};
}

void StringSpot::on_draw(Kavo::Graphics* g) {
    Impl& s = *impl_;
    if (s.text.empty() || !s.font || s.text_size.width() <= 0 || s.text_size.height() <= 0)
        return;
    if (!s.picture) {
        s.picture = std::make_unique<Kavo::MemoryImage>();
        s.picture->Create(s.text_size.width(), s.text_size.height());
        Kavo::Graphics pg(s.picture.get());
        // The clip covers the whole picture: the string starts after the left margin.
        s.font->DrawString(&pg, margin, s.font->GetAscent(), s.text, s.color,
                           Kavo::Rect(0, 0, s.text_size.width(), s.text_size.height()));
    }
    // An upright picture wider than the spot loses its right end: 100 wide in a spot of 60, it
    // shows columns 0 to 59 and, when centred, starts 30 left of x.
    const int width = std::min(s.picture->GetWidth(), dimensions().width());
    const int left = position().x() - (s.centered ? width / 2 : 0);
    const int top = position().y();
    if (s.angle == 0.0f)
        g->DrawImagePart(s.picture.get(), left, top, Kavo::Rect(0, 0, width, s.picture->GetHeight()));
    else
        g->DrawImageRotatedAbout(s.picture.get(), left, top, s.angle, s.picture->GetWidth() / 2,
                                 s.picture->GetHeight() / 2);
}

} // namespace tarvo::vexlo
