#pragma once
// The nine direction codes by which pests and the helper face: 0 left,
// 1 right, 2 up, 3 down, 4 left_up, 5 right_up, 6 left_down, 7 right_down,
// 8 the same place. Screen y grows downward.
#include <string>

#include "tarvo/math/point2.h"

namespace tarvo::verdel {

constexpr int direction_left = 0;
constexpr int direction_right = 1;
constexpr int direction_up = 2;
constexpr int direction_down = 3;
constexpr int direction_left_up = 4;
constexpr int direction_right_up = 5;
constexpr int direction_left_down = 6;
constexpr int direction_right_down = 7;
constexpr int direction_none = 8;
constexpr int direction_count = 8; // codes with a name and an image

int direction_code(const math::Point2<int>& from, const math::Point2<int>& to);
// The image name of codes 0 to 7; empty for any other code.
std::string direction_name(int code);

} // namespace tarvo::verdel
