#pragma once
// An int point in a saved record: two int32, x then y.
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/math/point2.h"

namespace tarvo::verdel {

inline void write_point(io::OStream& out, const math::Point2<int>& point) {
    out.write_int32(point.x());
    out.write_int32(point.y());
}

// The point is left as it was when the stream fails.
inline void read_point(io::IStream& in, math::Point2<int>& point) {
    int32_t x = 0;
    int32_t y = 0;
    if (in.read_int32(x) && in.read_int32(y))
        point = {x, y};
}

} // namespace tarvo::verdel
