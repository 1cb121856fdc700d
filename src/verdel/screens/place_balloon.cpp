#include "verdel/screens/place_balloon.h"

#include <algorithm>

#include "kavo/app/kavo_app_base.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/tooltip.h"

namespace tarvo::verdel {

void place_balloon(vexlo::Tooltip& balloon, int x, int y, int gap) {
    // At most two passes: a flip makes the second pass take the flipped rule. A balloon
    // without a frame image cannot flip; it stays where the first pass put it.
    for (int pass = 0; pass < 2; ++pass) {
        const math::Dimensions2<int> size = balloon.dimensions();
        const int w = size.width();
        const int h = size.height();
        const bool flipped_x = balloon.is_flipped_horizontally();
        const bool flipped_y = balloon.is_flipped_vertically();
        if (flipped_x && flipped_y) {
            balloon.set_position({x - gap, y});
            return;
        }
        if (flipped_x) {
            balloon.set_position({x - gap, y - h});
            return;
        }
        if (flipped_y) {
            balloon.set_position({x - w + gap, y});
            return;
        }

        math::Point2<int> p(x - w + gap, y - h);
        balloon.set_position(p);
        const int window_width = Kavo::gKavoApp ? Kavo::gKavoApp->mWidth : 0;
        const int window_height = Kavo::gKavoApp ? Kavo::gKavoApp->mHeight : 0;
        bool clamped = false;
        if (p.x() + w > window_width) {
            p.x() = window_width - w;
            clamped = true;
        }
        if (p.y() + h > window_height) {
            p.y() = window_height - h;
            clamped = true;
        }
        if (clamped) {
            balloon.set_position(p);
            return;
        }
        const bool flip_x = p.x() < 0;
        const bool flip_y = p.y() < 0;
        if (flip_x)
            balloon.flip_horizontally();
        if (flip_y)
            balloon.flip_vertically();
        if (!flip_x && !flip_y)
            return;
        if (!balloon.is_flipped_horizontally() && !balloon.is_flipped_vertically())
            return;
    }
}

void move_balloon_clear_of(vexlo::Tooltip& balloon, const Kavo::Rect& block) {
    const math::Point2<int> at = balloon.position();
    const math::Dimensions2<int> size = balloon.dimensions();
    if (!block.Intersects(Kavo::Rect(at.x(), at.y(), size.width(), size.height())))
        return;
    const int right_x = block.mX + block.mWidth;
    const int window_width = Kavo::gKavoApp ? Kavo::gKavoApp->mWidth : 0;
    if (right_x + size.width() <= window_width)
        balloon.set_position({right_x, at.y()});
    else
        balloon.set_position({at.x(), block.mY + block.mHeight});
}

bool move_balloon_off(vexlo::Tooltip& balloon, const Kavo::Rect& pointed, std::initializer_list<Kavo::Rect> blocks) {
    return move_balloon_off(balloon, pointed, std::vector<Kavo::Rect>(blocks));
}

void move_balloon_off_keeping_in_sight(vexlo::Tooltip& balloon, const Kavo::Rect& pointed,
                                       std::initializer_list<Kavo::Rect> blocks,
                                       const std::vector<Kavo::Rect>& in_sight) {
    std::vector<Kavo::Rect> all(blocks);
    for (const Kavo::Rect& area : in_sight)
        if (!area.Intersects(pointed))
            all.push_back(area);
    if (!move_balloon_off(balloon, pointed, all))
        move_balloon_off(balloon, pointed, blocks);
}

bool move_balloon_off(vexlo::Tooltip& balloon, const Kavo::Rect& pointed, const std::vector<Kavo::Rect>& blocks) {
    const math::Point2<int> at = balloon.position();
    const int w = balloon.dimensions().width();
    const int h = balloon.dimensions().height();
    const int window_width = Kavo::gKavoApp ? Kavo::gKavoApp->mWidth : 0;
    const int window_height = Kavo::gKavoApp ? Kavo::gKavoApp->mHeight : 0;
    const auto free_at = [&](int x, int y) {
        const Kavo::Rect box(x, y, w, h);
        return x >= 0 && y >= 0 && x + w <= window_width && y + h <= window_height && !box.Intersects(pointed) &&
               std::none_of(blocks.begin(), blocks.end(), [&](const Kavo::Rect& block) { return box.Intersects(block); });
    };
    if (free_at(at.x(), at.y()))
        return true;
    const auto slid = [&](int x) { return std::clamp(x, 0, std::max(0, window_width - w)); };
    const int above = pointed.mY - h;
    const int below = pointed.mY + pointed.mHeight;
    const bool stands_below = at.y() + h / 2 > pointed.mY + pointed.mHeight / 2;
    const int left_of = pointed.mX - w;
    const int right_of = pointed.mX + pointed.mWidth;
    const math::Point2<int> places[] = {
        {slid(at.x()), stands_below ? below : above},  {slid(at.x()), stands_below ? above : below},
        {slid(left_of), stands_below ? below : above}, {slid(right_of), stands_below ? below : above},
        {slid(left_of), stands_below ? above : below}, {slid(right_of), stands_below ? above : below},
        {left_of, std::clamp(at.y(), 0, std::max(0, window_height - h))},
        {right_of, std::clamp(at.y(), 0, std::max(0, window_height - h))},
    };
    for (const math::Point2<int>& place : places)
        if (free_at(place.x(), place.y())) {
            balloon.set_position(place);
            return true;
        }
    // Blocks on both sides of the area: the nearest free place above or below it, sliding sideways.
    constexpr int slide_step = 8;
    for (int shift = slide_step; shift < window_width; shift += slide_step)
        for (const int y : {stands_below ? below : above, stands_below ? above : below})
            for (const int x : {at.x() + shift, at.x() - shift})
                if (free_at(x, y)) {
                    balloon.set_position({x, y});
                    return true;
                }
    return false;
}

math::Point2<int> control_centre(const vexlo::Control& control) {
    const math::Point2<int> at = control.absolute_position();
    const math::Dimensions2<int> size = control.dimensions();
    return {at.x() + size.width() / 2, at.y() + size.height() / 2};
}

Kavo::Rect control_area(const vexlo::Control& control) {
    const math::Point2<int> at = control.absolute_position();
    const math::Dimensions2<int> size = control.dimensions();
    return {at.x(), at.y(), size.width(), size.height()};
}

void place_balloon_beside(vexlo::Tooltip& balloon, const vexlo::Control& control, int gap, int label_room) {
    const Kavo::Rect area = control_area(control);
    const int top = area.mY - label_room;
    const int bottom = area.mY + area.mHeight;
    // A balloon that hangs down from its point points at the control's bottom edge, else at its top.
    place_balloon(balloon, area.mX + area.mWidth / 2, balloon.is_flipped_vertically() ? bottom : top, gap);
    move_balloon_off(balloon, Kavo::Rect(area.mX, top, area.mWidth, bottom - top), {});
}

} // namespace tarvo::verdel
