/*
 * Works out the top-left corner for a tooltip from the pointer position and the tooltip's size,
 * and returns it without moving the control. tooltip_place_clear_of starts from tooltip_place's
 * answer and changes only the vertical coordinate, so both share one horizontal rule.
 */
#include "vexlo/gui/tooltip_place.h"

#include <algorithm>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/rect.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/screen_system.h"
#include "vexlo/gui/tooltip.h"
#include "vexlo/resources/skin.h"

namespace tarvo::vexlo {

namespace {

int application_height() { return Kavo::gKavoApp ? Kavo::gKavoApp->mHeight : screen_dimensions().height(); }

} // namespace

math::Point2<int> tooltip_place(const Control& tooltip, const math::Point2<int>& pointer) {
    const math::Dimensions2<int> size = tooltip.dimensions();
    int left = std::max(0, pointer.x() - size.width() / 2);
    // With a 100-wide tooltip, a pointer at x 780 and an application 800 wide, left starts at 730
    // and is pulled back to 700.
    if (left + size.width() > application_width())
        left = application_width() - size.width();
    const int top = std::max(0, pointer.y() - size.height() + 2);
    math::Vector2<int> offset;
    if (const auto* framed = dynamic_cast<const Tooltip*>(&tooltip))
        offset = framed->offset();
    // The offset comes off after the clamping, so the final corner can lie outside the clamped
    // range.
    return {left - offset.x(), top - offset.y()};
}

math::Point2<int> tooltip_place_clear_of(const Control& tooltip, const math::Point2<int>& pointer,
                                         const Kavo::Rect& owner) {
    const math::Point2<int> by_pointer = tooltip_place(tooltip, pointer);
    const math::Dimensions2<int> size = tooltip.dimensions();
    // The tested box already includes the tooltip's offset.
    if (!owner.Intersects(Kavo::Rect(by_pointer.x(), by_pointer.y(), size.width(), size.height())))
        return by_pointer;
    if (const int above = owner.mY - size.height(); above >= 0)
        return {by_pointer.x(), above};
    if (const int below = owner.mY + owner.mHeight; below + size.height() <= application_height())
        return {by_pointer.x(), below};
    return by_pointer;
}

} // namespace tarvo::vexlo
