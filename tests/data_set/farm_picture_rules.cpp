/*
 * Holds a farm screen's drawn areas to rules about signs, balloons and flowers, and reports
 * breaches as faults on the caller's ScreenLayoutCheck. The rules return nothing and do not stop
 * at the first fault. Balloons are read from the check itself, so they must be added to it before
 * their rule runs; signs, flowers and objects are passed in.
 */
#include "data_set/farm_picture_rules.h"

#include <algorithm>
#include <cmath>

#include "data_set/screen_layout_check.h"
#include "support/screen_boxes.h"

namespace farm_picture {

namespace {

using screen_boxes::gap_between;
using screen_boxes::place;

// From the box's middle to the nearest point of the other box.
double middle_to(const Kavo::Rect& box, const Kavo::Rect& other) {
    const double x = box.mX + box.mWidth / 2.0;
    const double y = box.mY + box.mHeight / 2.0;
    // Zero while the middle lies within the other box's span on this axis. With x = 50 and a box
    // from 60 to 100, the terms are 10, -50 and 0, so dx is 10.
    const double dx = std::max({other.mX - x, x - (other.mX + other.mWidth), 0.0});
    const double dy = std::max({other.mY - y, y - (other.mY + other.mHeight), 0.0});
    return std::hypot(dx, dy);
}

void clear_of(ScreenLayoutCheck& check, const std::vector<Area>& covers, const std::vector<Area>& objects,
              const char* kind) {
    // Tests each pair, so one cover over two objects gives two faults, and an empty list gives
    // none.
    for (const Area& cover : covers)
        for (const Area& object : objects)
            if (cover.box.Intersects(object.box))
                check.add_fault(std::string(kind) + " " + cover.what + " at " + place(cover.box) + " lies over " +
                                object.what + " at " + place(object.box));
}

} // namespace

void sign_by_what_it_serves(ScreenLayoutCheck& check, const Area& sign, const Area& served,
                            const std::vector<Area>& others) {
    if (const int gap = gap_between(sign.box, served.box); gap > sign_reach)
        check.add_fault("sign " + sign.what + " at " + place(sign.box) + " stands " + std::to_string(gap) +
                        " px from " + served.what + " at " + place(served.box) + " it serves, " +
                        std::to_string(sign_reach) + " at most");
    // A tie counts as a fault, so `others` must not contain `served` itself: its distance would
    // equal `own`.
    const double own = middle_to(sign.box, served.box);
    for (const Area& other : others)
        if (middle_to(sign.box, other.box) <= own)
            check.add_fault("sign " + sign.what + " at " + place(sign.box) + " stands nearer to " + other.what +
                            " at " + place(other.box) + " than to " + served.what + " at " + place(served.box) +
                            " it serves");
}

void balloons_clear_of(ScreenLayoutCheck& check, const std::vector<Area>& objects) {
    std::vector<Area> balloons;
    for (const ScreenLayoutCheck::Box& balloon : check.balloons())
        balloons.push_back(
            {balloon.what, {balloon.at.x(), balloon.at.y(), balloon.size.width(), balloon.size.height()}});
    clear_of(check, balloons, objects, "balloon");
}

void flowers_clear_of(ScreenLayoutCheck& check, const std::vector<Area>& flowers, const std::vector<Area>& objects) {
    clear_of(check, flowers, objects, "flower");
}

void dear_only_when_unpaid(ScreenLayoutCheck& check, const std::string& sign, bool looks_dear, int price, int money) {
    // Money equal to the price pays: at price 30, a dear look is a fault with 30 held but not with
    // 29. The reverse, an unpayable trade not drawn as dear, is not reported.
    if (looks_dear && money >= price)
        check.add_fault("sign " + sign + " looks too dear, but its " + std::to_string(price) + " are paid from the " +
                        std::to_string(money) + " held");
}

} // namespace farm_picture
