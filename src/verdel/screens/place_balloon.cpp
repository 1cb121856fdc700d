#include "verdel/screens/place_balloon.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "kavo/app/kavo_app_base.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/tooltip.h"

namespace tarvo::verdel {

namespace {

// What a balloon at a place would cover, the worst first: the area it points at, the blocks, what
// should stay in sight; then how far it stands from that area and from where it was.
struct Cover {
    int64_t pointed = 0;
    int64_t blocks = 0;
    int64_t in_sight = 0;
    int gap = 0;
    int moved = 0;

    auto operator<=>(const Cover&) const = default;
    bool free() const { return pointed == 0 && blocks == 0 && in_sight == 0; }
};

int64_t covered(const Kavo::Rect& box, const Kavo::Rect& area) {
    const Kavo::Rect both = box.Intersection(area);
    return int64_t(both.mWidth) * int64_t(both.mHeight);
}

int64_t covered(const Kavo::Rect& box, const std::vector<Kavo::Rect>& areas) {
    int64_t sum = 0;
    for (const Kavo::Rect& area : areas)
        sum += covered(box, area);
    return sum;
}

// The clear pixels between the box and the area along the farther axis; 0 when they touch or overlap.
int gap_between(const Kavo::Rect& box, const Kavo::Rect& area) {
    const int dx = std::max({area.mX - (box.mX + box.mWidth), box.mX - (area.mX + area.mWidth), 0});
    const int dy = std::max({area.mY - (box.mY + box.mHeight), box.mY - (area.mY + area.mHeight), 0});
    return std::max(dx, dy);
}

// The places along one axis where a balloon of the length may start inside the window: a grid,
// and where its edge meets an edge of the pointed area, of a block or of an area to leave in sight.
std::vector<int> starts(int length, int window, int current, int pointed_at, int pointed_length,
                        const std::vector<Kavo::Rect>& blocks, const std::vector<Kavo::Rect>& in_sight,
                        int Kavo::Rect::*at, int Kavo::Rect::*size) {
    constexpr int grid = 8;
    const int last = std::max(0, window - length);
    std::vector<int> places{0, last, current, pointed_at - length, pointed_at + pointed_length,
                            pointed_at + pointed_length / 2 - length / 2};
    for (int place = grid; place < last; place += grid)
        places.push_back(place);
    for (const std::vector<Kavo::Rect>* areas : {&blocks, &in_sight})
        for (const Kavo::Rect& area : *areas) {
            places.push_back(area.*at - length);
            places.push_back(area.*at + area.*size);
        }
    for (int& place : places)
        place = std::clamp(place, 0, last);
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return places;
}

// The balloon leaves its place only when it covers something there: searching rows first, for the
// first free one of the places above, below and beside the pointed area or slid sideways from above
// or below it; where none is free, or at once when searching the nearest, for the place in the
// window that covers the least, nearest the area and then nearest where it was. The clear pixels
// between that place and the pointed area when it is free.
std::optional<int> move_off(vexlo::Tooltip& balloon, const Kavo::Rect& pointed, const std::vector<Kavo::Rect>& blocks,
                            const std::vector<Kavo::Rect>& in_sight, BalloonSearch search) {
    const math::Point2<int> at = balloon.position();
    const int w = balloon.dimensions().width();
    const int h = balloon.dimensions().height();
    const int window_width = Kavo::gKavoApp ? Kavo::gKavoApp->mWidth : 0;
    const int window_height = Kavo::gKavoApp ? Kavo::gKavoApp->mHeight : 0;
    const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x + w <= window_width && y + h <= window_height; };
    const auto cover_at = [&](int x, int y) {
        const Kavo::Rect box(x, y, w, h);
        return Cover{covered(box, pointed), covered(box, blocks), covered(box, in_sight), gap_between(box, pointed),
                     std::abs(x - at.x()) + std::abs(y - at.y())};
    };
    if (inside(at.x(), at.y()) && cover_at(at.x(), at.y()).free())
        return cover_at(at.x(), at.y()).gap;
    if (search == BalloonSearch::rows_first) {
        // First the places a player expects: right above or below the area, or beside it.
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
            if (const Cover cover = cover_at(place.x(), place.y()); inside(place.x(), place.y()) && cover.free()) {
                balloon.set_position(place);
                return cover.gap;
            }
        // Blocks on both sides of the area: the nearest free place above or below it, sliding sideways.
        constexpr int slide_step = 8;
        for (int shift = slide_step; shift < window_width; shift += slide_step)
            for (const int y : {stands_below ? below : above, stands_below ? above : below})
                for (const int x : {at.x() + shift, at.x() - shift})
                    if (const Cover cover = cover_at(x, y); inside(x, y) && cover.free()) {
                        balloon.set_position({x, y});
                        return cover.gap;
                    }
    }
    // Then every place of the window, all around the area and at any distance.
    const std::vector<int> xs = starts(w, window_width, at.x(), pointed.mX, pointed.mWidth, blocks, in_sight,
                                       &Kavo::Rect::mX, &Kavo::Rect::mWidth);
    const std::vector<int> ys = starts(h, window_height, at.y(), pointed.mY, pointed.mHeight, blocks, in_sight,
                                       &Kavo::Rect::mY, &Kavo::Rect::mHeight);
    math::Point2<int> best_place = at;
    Cover best = cover_at(at.x(), at.y());
    bool best_inside = inside(at.x(), at.y());
    for (const int x : xs)
        for (const int y : ys) {
            const Cover cover = cover_at(x, y);
            const bool fits = inside(x, y);
            if ((fits && !best_inside) || (fits == best_inside && cover < best)) {
                best = cover;
                best_place = {x, y};
                best_inside = fits;
            }
        }
    balloon.set_position(best_place);
    if (!best_inside || !best.free())
        return std::nullopt;
    return best.gap;
}

} // namespace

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

bool move_balloon_off(vexlo::Tooltip& balloon, const Kavo::Rect& pointed, const std::vector<Kavo::Rect>& blocks,
                      BalloonSearch search) {
    return move_off(balloon, pointed, blocks, {}, search).has_value();
}

std::optional<int> move_balloon_off_keeping_in_sight(vexlo::Tooltip& balloon, const Kavo::Rect& pointed,
                                                     std::initializer_list<Kavo::Rect> blocks,
                                                     const std::vector<Kavo::Rect>& in_sight, BalloonSearch search) {
    // An area whose middle lies in the pointed one, or that holds the pointed one's middle, is part of
    // what the balloon points at; one that merely touches it (a button beside a picture) stays in sight.
    const auto holds_middle_of = [](const Kavo::Rect& outer, const Kavo::Rect& inner) {
        return outer.Contains(inner.mX + inner.mWidth / 2, inner.mY + inner.mHeight / 2);
    };
    // A part with its middle in the pointed area is as much in sight as the rest: the balloon keeps off
    // all of it, also where it reaches past that area (a plate wider than its figure).
    Kavo::Rect whole = pointed;
    std::vector<Kavo::Rect> apart;
    for (const Kavo::Rect& area : in_sight)
        if (holds_middle_of(pointed, area)) {
            if (area.mWidth > 0 && area.mHeight > 0)
                whole = whole.Union(area);
        } else if (!holds_middle_of(area, pointed)) {
            apart.push_back(area);
        }
    return move_off(balloon, whole, std::vector<Kavo::Rect>(blocks), apart, search);
}

std::optional<int64_t> move_balloon_within(vexlo::Tooltip& balloon, const Kavo::Rect& pointed,
                                           const std::vector<Kavo::Rect>& blocks,
                                           const std::vector<Kavo::Rect>& in_sight, int reach) {
    const math::Point2<int> at = balloon.position();
    const int w = balloon.dimensions().width();
    const int h = balloon.dimensions().height();
    const int window_width = Kavo::gKavoApp ? Kavo::gKavoApp->mWidth : 0;
    const int window_height = Kavo::gKavoApp ? Kavo::gKavoApp->mHeight : 0;
    const std::vector<int> xs = starts(w, window_width, at.x(), pointed.mX, pointed.mWidth, blocks, in_sight,
                                       &Kavo::Rect::mX, &Kavo::Rect::mWidth);
    const std::vector<int> ys = starts(h, window_height, at.y(), pointed.mY, pointed.mHeight, blocks, in_sight,
                                       &Kavo::Rect::mY, &Kavo::Rect::mHeight);
    std::optional<Cover> best;
    math::Point2<int> best_place = at;
    for (const int x : xs)
        for (const int y : ys) {
            const Kavo::Rect box(x, y, w, h);
            if (x + w > window_width || y + h > window_height || covered(box, pointed) != 0 ||
                covered(box, blocks) != 0 || gap_between(box, pointed) > reach)
                continue;
            const Cover cover{0, 0, covered(box, in_sight), gap_between(box, pointed),
                              std::abs(x - at.x()) + std::abs(y - at.y())};
            if (!best || cover < *best) {
                best = cover;
                best_place = {x, y};
            }
        }
    if (!best)
        return std::nullopt;
    balloon.set_position(best_place);
    return best->in_sight;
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

void place_balloon_beside(vexlo::Tooltip& balloon, const vexlo::Control& control, int gap, int label_room,
                          const std::vector<Kavo::Rect>& blocks) {
    const Kavo::Rect area = control_area(control);
    const int top = area.mY - label_room;
    const int bottom = area.mY + area.mHeight;
    // A balloon that hangs down from its point points at the control's bottom edge, else at its top.
    place_balloon(balloon, area.mX + area.mWidth / 2, balloon.is_flipped_vertically() ? bottom : top, gap);
    move_balloon_off(balloon, Kavo::Rect(area.mX, top, area.mWidth, bottom - top), blocks);
}

} // namespace tarvo::verdel
