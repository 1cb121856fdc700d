#pragma once
// A control that draws a framed box around another control, its content.
// The frame is one skin image cut into nine pieces (corners, edges, centre)
// by four border widths and drawn stretched to any size; four paddings place
// the content inside it. The tooltip sizes itself to its content and can be
// mirrored left-right or top-bottom (a balloon whose tail points the other
// way). Frame values come from the common skin.
#include <memory>
#include <string>

#include "tarvo/math/vector2.h"
#include "vexlo/gui/control.h"

namespace tarvo::vexlo {

// Four widths in the order left, top, right, bottom.
struct Sides {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class Tooltip : public Control {
public:
    explicit Tooltip(const std::string& skin_path);
    Tooltip(const std::string& skin_path, std::shared_ptr<Control> content);
    // Leaves the widget manager's popup place first when it has one.
    ~Tooltip() override;

    // Makes the control a child at the paddings and fits the tooltip to it.
    void set_content(std::shared_ptr<Control> content);
    const std::shared_ptr<Control>& content() const;
    void fit_to_content();
    // The size fit_to_content gives: the paddings alone without content.
    math::Dimensions2<int> fitted_dimensions() const;

    // Swap the two borders and paddings of the axis; with a frame image the
    // frame shows mirrored too and the tooltip fits its content again.
    void flip_horizontally();
    void flip_vertically();
    bool is_flipped_horizontally() const;
    bool is_flipped_vertically() const;

    // Subtracted from the place the screen system computes for the tooltip.
    void set_offset(const math::Vector2<int>& offset);
    const math::Vector2<int>& offset() const;
    // The widget manager's current popup widget.
    bool is_shown() const;

    const Sides& borders() const;
    const Sides& paddings() const;
    const std::string& frame_path() const;
    // Not owned (a skin resource); cut again at once. Null removes the frame.
    void set_frame_image(Kavo::MemoryImage* image);

    void on_draw(Kavo::Graphics& g) override;

private:
    struct Frame;
    void flip(int Sides::*first, int Sides::*second, bool Frame::*flag);

    std::unique_ptr<Frame> frame_;
    math::Vector2<int> offset_;
};

// Puts the tooltip so that (x, y) is at its tail, which lies `tail` pixels
// from the near side: not flipped the tooltip stands above and to the left.
void place_tooltip_tail_at(Tooltip& tooltip, int x, int y, int tail);

} // namespace tarvo::vexlo
