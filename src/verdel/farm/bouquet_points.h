#pragma once
// The flower places of a bouquet of each flower count, read from the skin the first time an order
// of that count is laid out and kept for the process.
#include <vector>

#include "tarvo/math/point2.h"

namespace tarvo::verdel {

// The places of a bouquet of `count` flowers; all at the origin while there is no skin (not kept:
// a skin made later still gives them).
const std::vector<math::Point2<int>>& bouquet_points(int count);
// Lets the next skin give the places again (a test's own skin).
void forget_bouquet_points();

} // namespace tarvo::verdel
