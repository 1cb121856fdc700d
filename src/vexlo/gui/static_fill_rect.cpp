/*
 * Keeps a colour and a rectangle and paints them on top of whatever the base control draws;
 * changing either marks the control for redrawing.
 */
#include "vexlo/gui/static_fill_rect.h"

#include "kavo/graphics/draw_mode.h"
#include "kavo/graphics/graphics.h"
#include "vexlo/gui/control_impl.h"

namespace tarvo::vexlo {

StaticFillRect::StaticFillRect(const std::string& name) : BasicStatic(name) {}
StaticFillRect::StaticFillRect(Control& parent, const std::string& name) : BasicStatic(parent, name) {}
StaticFillRect::StaticFillRect(Control& parent) : BasicStatic(parent, std::string()) {}
StaticFillRect::~StaticFillRect() = default;

void StaticFillRect::set_color(const Kavo::Color& color) {
    color_ = color;
    impl()->MarkAllDirty();
}

void StaticFillRect::set_rect(const Kavo::Rect& rect) {
    rect_ = rect;
    set_dimensions({rect.mWidth, rect.mHeight});
    // Also covers a rectangle that moved without changing size.
    impl()->MarkAllDirty();
}

void StaticFillRect::on_draw(Kavo::Graphics& g) {
    BasicStatic::on_draw(g);
    g.SetDrawMode(Kavo::DRAWMODE_NORMAL);
    g.SetColor(color_);
    // Dropping the clip lets the fill reach past the control, as when the rectangle starts at a
    // negative offset.
    g.ClearClipRect();
    g.FillRect(rect_);
}

} // namespace tarvo::vexlo
