/*
 * Wraps a text into lines for the spot's width and draws them, the first characters in full colour
 * and the following ones faded. The line list doubles as the layout's cache: a new text, font or
 * size empties it, and lines() lays the text out again when it finds it empty. Measuring and
 * drawing both go through lines() before they read the block's size, which is valid only after a
 * layout.
 */
#include "vexlo/gui/text_spot.h"

#include <algorithm>

#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"

namespace tarvo::vexlo {
namespace {

// Searching goes on behind the inserted text, so a replacement is not itself searched again.
// `from` must not be empty, or the search would keep matching.
void replace_all(std::wstring& text, const std::wstring& from, const std::wstring& to) {
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The kerned width of text[from .. to), each character after the one before it.
int kerned_width(Kavo::Font& font, const std::wstring& text, int from, int to) {
    int width = 0;
    for (int i = from; i < to; ++i)
        width += font.CharWidthKern(text[size_t(i)], i == from ? 0 : text[size_t(i - 1)]);
    return width;
}

} // namespace

struct TextSpot::Impl {
    std::wstring text;
    Kavo::Font* font = nullptr;
    Kavo::Color color{0, 0, 0, 255};
    int line_align = 0;
    int horizontal_center = 0;
    int vertical_center = 0;
    int visible_count = 0;
    int fading_count = 0;
    float fade_factor = 0.5f;
    math::Dimensions2<int> text_size;
    bool break_words = true;
    std::vector<std::wstring> lines;
    std::wstring scratch; // the part of a line being drawn, reused between draws

    void lay_out(int width);
    int line_x(const TextSpot& spot, const std::wstring& line) const;
};

// Wraps at the last blank of a line that grows wider than `width` (the blank
// is dropped), else, when break words is on, cuts the word after its last
// slash on the line (a path breaks between its folders) or where it stops
// fitting. The candidate line is measured incrementally, one kerned width per
// character.
void TextSpot::Impl::lay_out(int width) {
    lines.clear();
    text_size = {};
    if (!font)
        return;
    const int n = int(text.size());
    int start = -1; // index just before the current line's first character
    int blank = -1;
    int slash = -1;          // the last slash on the line after its first character
    int candidate_width = 0; // of text[start + 1 .. i - 1]
    auto emit = [&](int from, int to) { lines.emplace_back(text, size_t(from), size_t(to - from)); };
    for (int i = 0; i < n; ++i) {
        const wchar_t c = text[size_t(i)];
        if (c == L' ')
            blank = i;
        // A slash that opens a line is no break point: cutting after it would leave a line with
        // nothing but the slash.
        if (c == L'/' && i > start + 1)
            slash = i;
        if (c == L'\n') {
            // A line feed ends the line, even an empty one, and belongs to no line. The break
            // points are forgotten because they lie on the line just finished.
            emit(start + 1, i);
            start = i;
            blank = -1;
            slash = -1;
            candidate_width = 0;
            continue;
        }
        const int measured = candidate_width + font->CharWidthKern(c, i > start + 1 ? text[size_t(i - 1)] : 0);
        if (measured > width) {
            // With characters 10 wide and a width of 40, "aa bb" overflows at the last b (50):
            // "aa" is emitted, the new line starts behind the blank and its width is measured
            // afresh as 20. When the overflowing character is itself a blank, the line ends right
            // before it.
            if (blank != -1) {
                emit(start + 1, blank);
                start = blank;
                blank = -1;
                // A slash behind the blank still counts on the new line, unless it is now that
                // line's first character.
                if (slash <= start + 1)
                    slash = -1;
                candidate_width = kerned_width(*font, text, start + 1, i + 1);
                continue;
            }
            // The slash stays at the end of its line: "ab/cd" at 10 a character and a width of 40
            // gives "ab/" and "cd". A slash that is itself the overflowing character cannot stay,
            // so the cut below handles it.
            if (break_words && slash != -1 && slash < i) {
                emit(start + 1, slash + 1);
                start = slash;
                slash = -1;
                candidate_width = kerned_width(*font, text, start + 1, i + 1);
                continue;
            }
            // Cuts in front of the character that no longer fits, which opens the next line. With
            // break words off, the line instead grows past the width until a blank or a line feed
            // comes.
            if (break_words) {
                emit(start + 1, i);
                start = i - 1;
                slash = -1;
                candidate_width = kerned_width(*font, text, i, i + 1);
                continue;
            }
        } else if (i == n - 1) {
            // The whole rest fits. Moving start to the last character keeps the check after the
            // loop from emitting this line twice.
            emit(start + 1, n);
            start = n - 1;
        }
        candidate_width = measured;
    }
    // Reached with text left over when the last character overflowed. A text that ends in a line
    // feed leaves nothing here, so it gets no extra empty line.
    if (start + 1 < n)
        emit(start + 1, n);

    int widest = 0;
    int height = 0;
    for (const std::wstring& line : lines) {
        widest = std::max(widest, font->StringWidth(line));
        height += font->GetHeight() + font->GetLineSpacingOffset();
    }
    // Spacing counts only between lines: three lines of height 20 with an offset of 2 make 64, not
    // 66.
    if (!lines.empty())
        height -= font->GetLineSpacingOffset();
    text_size = {widest, height};
}

// Line align wins over the block centring. It centres each line by its own width, so in a spot 200
// wide a line of 120 starts at x + 40; block centring gives all lines the same left edge.
int TextSpot::Impl::line_x(const TextSpot& spot, const std::wstring& line) const {
    const int x = spot.position().x();
    const int width = spot.dimensions().width();
    if (line_align == 1)
        return x + (width - font->StringWidth(line)) / 2;
    if (horizontal_center == 1)
        return x + (width - text_size.width()) / 2;
    return x;
}

TextSpot::TextSpot() : impl_(std::make_unique<Impl>()) {}
TextSpot::~TextSpot() = default;

void TextSpot::set_text(const std::wstring& text) {
    impl_->text = text;
    replace_all(impl_->text, L"\\n", L"\n");
    replace_all(impl_->text, L"\\t", L"    ");
    impl_->lines.clear();
    impl_->visible_count = int(text.size());
}

const std::wstring& TextSpot::text() const { return impl_->text; }

void TextSpot::set_font(Kavo::Font* font) {
    impl_->font = font;
    impl_->lines.clear();
}

void TextSpot::set_color(const Kavo::Color& color) { impl_->color = color; }
const Kavo::Color& TextSpot::color() const { return impl_->color; }
void TextSpot::set_line_align(int align) { impl_->line_align = align; }
void TextSpot::set_horizontal_center(int center) { impl_->horizontal_center = center; }
void TextSpot::set_vertical_center(int center) { impl_->vertical_center = center; }
void TextSpot::set_break_words(bool on) { impl_->break_words = on; }
void TextSpot::set_visible_chars(int count) { impl_->visible_count = count; }

void TextSpot::set_fading_chars(int count, float fade_factor) {
    impl_->fading_count = count;
    impl_->fade_factor = fade_factor;
}

const std::vector<std::wstring>& TextSpot::lines() {
    if (impl_->lines.empty())
        impl_->lay_out(dimensions().width());
    return impl_->lines;
}

math::Dimensions2<int> TextSpot::text_dimensions() {
    lines();
    return impl_->text_size;
}

void TextSpot::fit_to_text() { set_dimensions(text_dimensions()); }

// The wrapping depends on the width, so the next call of lines() has to lay the text out again.
void TextSpot::on_resized() { impl_->lines.clear(); }

void TextSpot::on_draw(Kavo::Graphics* g) {
    Impl& s = *impl_;
    if (s.text.empty() || !s.font)
        return;
    Kavo::Font& font = *s.font;
    lines();
    // y is the baseline of the current line, not its top.
    int y = position().y() + font.GetAscent();
    if (s.vertical_center == 1)
        y += (dimensions().height() - s.text_size.height()) / 2;
    int visible = s.visible_count;
    int fading = s.fading_count;
    Kavo::Color faded = s.color;
    // The fade scales the alpha alone: 255 at a factor of 0.5 becomes 127.
    faded.mAlpha = int(float(s.color.mAlpha) * s.fade_factor);
    const Kavo::Rect clip(int(g->mTransX), int(g->mTransY), dimensions().width(), dimensions().height());

    for (const std::wstring& line : s.lines) {
        if (visible == 0 && fading == 0)
            break;
        int x = s.line_x(*this, line);
        const int length = int(line.size());
        int rest = 0; // where the part not yet drawn starts; length when none is left
        if (visible > 0) {
            // The counts are spent on characters of the laid-out lines; line feeds and blanks
            // dropped by the wrapping cost nothing. "aa bb" wrapped at its blank shows "aa" and
            // "b" for a count of 3.
            if (visible >= length) {
                font.DrawString(g, x, y, line, s.color, clip);
                visible -= length;
                rest = length;
            } else {
                s.scratch.assign(line, 0, size_t(visible));
                font.DrawString(g, x, y, s.scratch, s.color, clip);
                const wchar_t next = line[size_t(visible)];
                // The faded part is drawn as a string of its own, so the kerning between the two
                // parts is added by hand. If the visible part is 50 wide and the next character 12
                // plain but 11 kerned, x moves by 49.
                x += font.StringWidth(s.scratch) + font.CharWidthKern(next, line[size_t(visible - 1)]) -
                     font.CharWidth(next);
                rest = visible;
                visible = 0;
            }
        }
        if (visible == 0 && fading > 0 && rest < length) {
            const int count = std::min(fading, length - rest);
            s.scratch.assign(line, size_t(rest), size_t(count));
            font.DrawString(g, x, y, s.scratch, faded, clip);
            fading -= count;
        }
        y += font.GetHeight() + font.GetLineSpacingOffset();
    }
}

} // namespace tarvo::vexlo
