#pragma once
// What a surface loop reads per channel, gathered once per call: the locked
// surface's mask, and the display's shift, width and saturating-add table.
#include <algorithm>
#include <cstdint>

#include "kavo/graphics/surface_pixels.h"

namespace Kavo {

class DDInterface;

struct SurfaceChannel {
    uint32_t mMask = 0;
    int mShift = 0;
    int mBits = 0;
    const int* mSaturate = nullptr; // 2 * max + 1 entries
};

struct SurfaceChannels {
    SurfaceChannel mRed, mGreen, mBlue;

    // False when there is no display or its tables are not built: loops that need them draw nothing.
    static bool From(const SurfaceTarget& target, const DDInterface* display, SurfaceChannels& out);
};

inline int ClampChannel(int value) { return std::clamp(value, 0, 255); }

} // namespace Kavo
