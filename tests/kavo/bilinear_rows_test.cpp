// The bilinear over row on each road against its scalar formula: random sources and walks, rows of every length up
// to a few vector steps, destinations opaque (the vector arithmetic) and of any alpha (the per-pixel division).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "kavo/graphics/bilinear_rows.h"

using namespace Kavo::BlendRows;

namespace {

constexpr int kSize = 128;

uint32_t RandomPixel(std::mt19937& random) {
    const uint32_t p = uint32_t(random());
    // Sprites are mostly of alpha 0 and 255; give them their share.
    switch (random() % 4) {
    case 0:
        return p & 0xFFFFFF;
    case 1:
        return p | 0xFF000000;
    default:
        return p;
    }
}

} // namespace

TEST(BilinearRows, OverRowMatchesTheScalarFormula) {
    std::mt19937 random(73);
    std::vector<uint32_t> src(size_t(kSize) * kSize);
    for (uint32_t& p : src)
        p = RandomPixel(random);
    for (const Road road : {Road::Sse2, Road::Avx2, Road::Best}) {
        if (!HasRoad(road))
            continue;
        for (int count = 0; count <= 37; ++count)
            for (int trial = 0; trial < 12; ++trial) {
                const bool opaque = trial % 3 != 0;
                const int64_t center = int64_t(kSize / 2) << 16;
                const BilinearWalk walk{src.data(), kSize,
                                        center + int64_t(random() % 65536),
                                        center + int64_t(random() % 65536),
                                        int64_t(random() % 131073) - 65536,
                                        int64_t(random() % 131073) - 65536};
                std::vector<uint32_t> before(static_cast<size_t>(count));
                for (uint32_t& p : before)
                    p = opaque ? RandomPixel(random) | 0xFF000000 : RandomPixel(random);
                std::vector<uint32_t> dest = before;
                BilinearOverRow(dest.data(), count, walk, road);
                for (int j = 0; j < count; ++j) {
                    const int64_t u = walk.u + j * walk.du, v = walk.v + j * walk.dv;
                    const uint32_t* s = src.data() + (v >> 16) * kSize + (u >> 16);
                    const uint32_t expected =
                        BilinearOverPixel(before[size_t(j)], s[0], s[1], s[kSize], s[kSize + 1], u, v);
                    ASSERT_EQ(dest[size_t(j)], expected) << "road " << int(road) << " count " << count << " pixel "
                                                         << j << std::hex << " dest " << before[size_t(j)];
                }
            }
    }
}
