/*
 * Draws a box from nine pieces of one image around a content control. The frame's constructor
 * reads borders, paddings and the image from the common skin and cuts the pieces; flipping or
 * replacing the image cuts them again from the source. Content is placed at the left and top
 * paddings, and the box takes the content's size plus the paddings. Each draw puts the corners at
 * their own size and stretches the edges and the centre between them.
 */
#include "vexlo/gui/tooltip.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/widgets/widget_manager.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/gui/image_blits.h"
#include "vexlo/resources/skin.h"

namespace tarvo::vexlo {

namespace {

// The values index the piece array, so their order must match the rectangles listed in Frame::cut.
enum Piece { left_edge, top_edge, right_edge, bottom_edge, centre, top_left, top_right, bottom_left, bottom_right };

// A new image holding the rectangle of `bits` (`width` pixels a row); null when the rectangle is empty.
std::unique_ptr<Kavo::MemoryImage> cut_piece(const std::vector<uint32_t>& bits, int width, const Kavo::Rect& r) {
    if (r.mWidth <= 0 || r.mHeight <= 0)
        return nullptr;
    std::vector<uint32_t> part;
    part.reserve(size_t(r.mWidth) * size_t(r.mHeight));
    for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
        // Pixels lie row after row, so in an image 10 wide a rectangle at (2, 1) starts at index
        // 12.
        const auto row = bits.begin() + std::ptrdiff_t(y) * width + r.mX;
        part.insert(part.end(), row, row + r.mWidth);
    }
    auto piece = std::make_unique<Kavo::MemoryImage>();
    piece->SetBits(part.data(), r.mWidth, r.mHeight);
    return piece;
}

} // namespace

struct Tooltip::Frame {
    // Without a common skin the widths stay 0 and there is no image, hence no pieces.
    explicit Frame(std::string skin_path) : path(std::move(skin_path)) {
        Skin* common = common_skin();
        if (!common)
            return;
        const std::string border_path = path + "/border";
        borders = {common->int_value_or(border_path, "left", 0), common->int_value_or(border_path, "top", 0),
                   common->int_value_or(border_path, "right", 0), common->int_value_or(border_path, "bottom", 0)};
        const std::string padding_path = path + "/padding";
        // A padding the skin does not give falls back to the border of its side, which keeps the
        // content off the frame's edges. The borders must therefore be read first.
        paddings = {common->int_value_or(padding_path, "left", borders.left),
                    common->int_value_or(padding_path, "top", borders.top),
                    common->int_value_or(padding_path, "right", borders.right),
                    common->int_value_or(padding_path, "bottom", borders.bottom)};
        image = common->find_image(path);
        cut();
    }

    // Cuts the frame image, mirrored by the current flags, into the nine
    // pieces. Borders wider than the image are narrowed for the cut, so that
    // no piece gets a negative size.
    void cut() {
        // Old pieces go before the image is looked at, so a null image leaves an empty frame.
        for (auto& piece : pieces)
            piece.reset();
        uint32_t* source = image ? image->GetBits() : nullptr;
        if (!source)
            return;
        const int w = image->GetWidth();
        const int h = image->GetHeight();
        // Mirroring works on a copy, so the skin's image keeps its pixels. Each cut starts from
        // the unmirrored source, and the flags alone decide the result, however often the tooltip
        // was flipped.
        std::vector<uint32_t> bits(source, source + size_t(w) * size_t(h));
        if (flipped_horizontally)
            for (int y = 0; y < h; ++y)
                std::reverse(bits.begin() + std::ptrdiff_t(y) * w, bits.begin() + std::ptrdiff_t(y + 1) * w);
        // Rows are exchanged in pairs from the outside in; with an odd height the middle row stays
        // where it is.
        if (flipped_vertically)
            for (int y = 0; y < h / 2; ++y)
                std::swap_ranges(bits.begin() + std::ptrdiff_t(y) * w, bits.begin() + std::ptrdiff_t(y + 1) * w,
                                 bits.begin() + std::ptrdiff_t(h - 1 - y) * w);
        // The left and top borders are served first and the opposite ones get what remains: in an
        // image 20 wide, borders of 15 and 10 become 15 and 5. The middle is then 0 wide and its
        // pieces are null.
        const int l = std::clamp(borders.left, 0, w);
        const int r = std::clamp(borders.right, 0, w - l);
        const int t = std::clamp(borders.top, 0, h);
        const int b = std::clamp(borders.bottom, 0, h - t);
        const Kavo::Rect rects[9] = {
            {0, t, l, h - t - b},         {l, 0, w - l - r, t},         {w - r, t, r, h - t - b},
            {l, h - b, w - l - r, b},     {l, t, w - l - r, h - t - b}, {0, 0, l, t},
            {w - r, 0, r, t},             {0, h - b, l, b},             {w - r, h - b, r, b},
        };
        for (size_t i = 0; i < pieces.size(); ++i)
            pieces[i] = cut_piece(bits, w, rects[i]);
    }

    Kavo::MemoryImage* piece(Piece which) const { return pieces[size_t(which)].get(); }

    // Kept as read, swapped by flips but not narrowed to the image; only the cut uses narrowed
    // values.
    Sides borders;
    Sides paddings;
    // Not owned; cut() reads its pixels again at each flip, so it must live as long as the frame
    // uses it.
    Kavo::MemoryImage* image = nullptr;
    std::array<std::unique_ptr<Kavo::MemoryImage>, 9> pieces;
    std::shared_ptr<Control> content;
    std::string path;
    bool flipped_horizontally = false;
    bool flipped_vertically = false;
};

Tooltip::Tooltip(const std::string& skin_path) : frame_(std::make_unique<Frame>(skin_path)) {
    // Its frame has transparent parts: what lies under it is redrawn with it.
    impl()->mHasAlpha = true;
}

Tooltip::Tooltip(const std::string& skin_path, std::shared_ptr<Control> content) : Tooltip(skin_path) {
    set_content(std::move(content));
}

Tooltip::~Tooltip() {
    // Only its own popup place: another tooltip shown meanwhile stays.
    if (is_shown())
        impl()->mWidgetManager->RemovePopupCommandWidget();
    frame_.reset();
}

// The control becomes a child before the pointer is moved into the frame, as the parameter is
// empty afterwards. Null is allowed: the box then shrinks to its paddings.
void Tooltip::set_content(std::shared_ptr<Control> content) {
    if (content)
        add_child(*content);
    frame_->content = std::move(content);
    fit_to_content();
}

const std::shared_ptr<Control>& Tooltip::content() const { return frame_->content; }

void Tooltip::fit_to_content() {
    if (frame_->content)
        frame_->content->set_position({frame_->paddings.left, frame_->paddings.top});
    set_dimensions(fitted_dimensions());
}

// Paddings of 10, 5, 10 and 15 around a content of 100 by 40 give 120 by 60.
math::Dimensions2<int> Tooltip::fitted_dimensions() const {
    const Sides& p = frame_->paddings;
    const math::Dimensions2<int> inner = frame_->content ? frame_->content->dimensions() : math::Dimensions2<int>();
    return {p.left + inner.width() + p.right, p.top + inner.height() + p.bottom};
}

// Swaps the axis' borders and paddings; with a frame image the pieces show
// it mirrored by the new flags and the tooltip fits its content again.
void Tooltip::flip(int Sides::*first, int Sides::*second, bool Frame::*flag) {
    Frame& f = *frame_;
    // Borders are swapped before the cut because they must match the mirrored image: with 10 left
    // and 30 right, the mirrored frame has its wide side on the left.
    std::swap(f.borders.*first, f.borders.*second);
    std::swap(f.paddings.*first, f.paddings.*second);
    // Without an image only the widths change: the flag stays as it was, and the content is not
    // moved until the next fit.
    if (!f.image)
        return;
    // Must be toggled before cut(), which reads it.
    f.*flag = !(f.*flag);
    f.cut();
    if (f.content)
        fit_to_content();
}

void Tooltip::flip_horizontally() { flip(&Sides::left, &Sides::right, &Frame::flipped_horizontally); }
void Tooltip::flip_vertically() { flip(&Sides::top, &Sides::bottom, &Frame::flipped_vertically); }

bool Tooltip::is_flipped_horizontally() const { return frame_->flipped_horizontally; }
bool Tooltip::is_flipped_vertically() const { return frame_->flipped_vertically; }
void Tooltip::set_offset(const math::Vector2<int>& offset) { offset_ = offset; }
const math::Vector2<int>& Tooltip::offset() const { return offset_; }

// False as well while the control has no widget manager.
bool Tooltip::is_shown() const {
    const Kavo::WidgetManager* manager = impl()->mWidgetManager;
    return manager && manager->mPopupCommandWidget == impl();
}

const Sides& Tooltip::borders() const { return frame_->borders; }
const Sides& Tooltip::paddings() const { return frame_->paddings; }
const std::string& Tooltip::frame_path() const { return frame_->path; }

// Borders, paddings, flip flags and size stay; the new image is cut by the current borders and
// flags.
void Tooltip::set_frame_image(Kavo::MemoryImage* image) {
    frame_->image = image;
    frame_->cut();
}

void Tooltip::on_draw(Kavo::Graphics& g) {
    const Frame& f = *frame_;
    const int w = dimensions().width();
    const int h = dimensions().height();
    const int l = f.borders.left;
    const int t = f.borders.top;
    const int r = f.borders.right;
    const int b = f.borders.bottom;
    // The far corners are placed by the size of their pieces, not by the borders, since the cut
    // may have narrowed them: a right border of 10 cut down to 5 is drawn at w - 5 and still
    // touches the edge. A null piece counts as 0.
    const int tr = f.piece(top_right) ? f.piece(top_right)->GetWidth() : 0;
    const int bl = f.piece(bottom_left) ? f.piece(bottom_left)->GetHeight() : 0;
    blit_image(f.piece(top_left), &g, 0, 0);
    blit_image(f.piece(top_right), &g, w - tr, 0);
    blit_image(f.piece(bottom_left), &g, 0, h - bl);
    blit_image(f.piece(bottom_right), &g, w - tr, h - bl);
    // Edges and centre fill what the borders leave: a box of 200 by 100 with borders of 10 has a
    // centre of 180 by 80 at (10, 10).
    blit_image_stretched(f.piece(left_edge), &g, 0, t, l, h - t - b);
    blit_image_stretched(f.piece(top_edge), &g, l, 0, w - l - r, t);
    blit_image_stretched(f.piece(right_edge), &g, w - r, t, r, h - t - b);
    blit_image_stretched(f.piece(bottom_edge), &g, l, h - b, w - l - r, b);
    blit_image_stretched(f.piece(centre), &g, l, t, w - l - r, h - t - b);
}

// Uses the current size and flip flags, so content and flips must be set first. For x = 100, a
// width of 80 and a tail of 20, left is 40 unflipped, with the right side at 120, and 80 when
// flipped. Vertically, y is the bottom side, or the top side when flipped.
void place_tooltip_tail_at(Tooltip& tooltip, int x, int y, int tail) {
    const math::Dimensions2<int> size = tooltip.dimensions();
    const int left = tooltip.is_flipped_horizontally() ? x - tail : x + tail - size.width();
    const int top = tooltip.is_flipped_vertically() ? y : y - size.height();
    tooltip.set_position({left, top});
}

} // namespace tarvo::vexlo
