#pragma once
// What the farm's signs, balloons and flowers mean to a player who reads the picture, added to a
// screen's layout check: a sign stands by what it serves (within `sign_reach` pixels of it, and
// nearer to it than to anything else a sign serves), a balloon keeps clear of every object of the
// farm a player clicks, a flower keeps clear of a clickable object it hangs over, and a sign looks
// too dear only when its trade cannot be paid.
#include <string>
#include <vector>

#include "kavo/graphics/rect.h"

class ScreenLayoutCheck;

namespace farm_picture {

// Something drawn on the screen, in window coordinates, named for the faults.
struct Area {
    std::string what;
    Kavo::Rect box;
};

// The farthest a sign may stand from what it serves.
inline constexpr int sign_reach = 40;

// The sign within `sign_reach` of `served`, and its middle nearer to `served` than to any of `others`.
void sign_by_what_it_serves(ScreenLayoutCheck& check, const Area& sign, const Area& served,
                            const std::vector<Area>& others);
// No balloon added to the check so far lies over one of the objects.
void balloons_clear_of(ScreenLayoutCheck& check, const std::vector<Area>& objects);
// No flower lies over one of the objects.
void flowers_clear_of(ScreenLayoutCheck& check, const std::vector<Area>& flowers, const std::vector<Area>& objects);
// A sign drawn as too dear offers a trade the money cannot pay.
void dear_only_when_unpaid(ScreenLayoutCheck& check, const std::string& sign, bool looks_dear, int price, int money);

} // namespace farm_picture
