/*
 * Turns a step between two points into a facing code, and a code into its image name; straight
 * moves are tested first, so even a slight slant counts as diagonal.
 */
#include "verdel/farm/direction.h"

namespace tarvo::verdel {

int direction_code(const math::Point2<int>& from, const math::Point2<int>& to) {
    const int a = from.x();
    const int b = from.y();
    const int c = to.x();
    const int d = to.y();
    if (a == c)
        return d > b ? direction_down : d < b ? direction_up : direction_none;
    if (b == d)
        return c > a ? direction_right : direction_left;
    // From (10, 10) to (13, 40) gives right_down.
    if (b < d)
        return a < c ? direction_right_down : direction_left_down;
    return a < c ? direction_right_up : direction_left_up;
}

std::string direction_name(int code) {
    // Indexed by code, so the order must follow the direction constants.
    static const char* const names[direction_count] = {"left",    "right",    "up",        "down",
                                                       "left_up", "right_up", "left_down", "right_down"};
    return code >= 0 && code < direction_count ? names[code] : "";
}

} // namespace tarvo::verdel
