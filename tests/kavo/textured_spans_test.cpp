// The vector spans of translucent textures onto 32-bit ARGB against the per-pixel routine they stand for:
// random textures, destinations and coordinates, in range and far out of it (reads as 0), nearest and bilinear.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "kavo/rasterizer/textured_spans_8888.h"
#include "kavo/rasterizer/triangle_variants.h"

using namespace Kavo;
using namespace Kavo::raster;

namespace {

uint32_t RandomTexel(std::mt19937& random) {
    const uint32_t p = uint32_t(random());
    // Each alpha class of the routine: skipped, blended, opaque.
    switch (random() % 4) {
    case 0:
        return (p & 0x07FFFFFF);
    case 1:
        return p | 0xF0000000;
    default:
        return p;
    }
}

template <bool kFiltered>
void ExpectSpansMatch(uint32_t seed) {
    std::mt19937 random(seed);
    constexpr int kWidth = 37, kHeight = 29;
    std::vector<uint32_t> texels(size_t(kWidth) * kHeight);
    for (uint32_t& t : texels)
        t = RandomTexel(random);
    const RasterTexture texture{texels.data(), kWidth, uint32_t(texels.size())};
    const RasterColor white{255, 255, 255, 255};
    const TexturedOp<Argb8888, kFiltered, true, false, false> op{texture, white};
    for (const auto road : {BlendRows::Road::Sse2, BlendRows::Road::Avx2, BlendRows::Road::Best}) {
        if (!BlendRows::HasRoad(road))
            continue;
        for (int count = 0; count <= 37; ++count)
            for (int trial = 0; trial < 8; ++trial) {
                // Mostly inside the texture with steps of up to two texels; every fourth span anywhere at all.
                const bool wild = trial % 4 == 0;
                const uint32_t u = wild ? uint32_t(random()) : uint32_t(random() % (kWidth << 16));
                const uint32_t v = wild ? uint32_t(random()) : uint32_t(random() % (kHeight << 16));
                const uint32_t du = wild ? uint32_t(random()) : uint32_t(int32_t(random() % 262145) - 131072);
                const uint32_t dv = wild ? uint32_t(random()) : uint32_t(int32_t(random() % 262145) - 131072);
                std::vector<uint32_t> before(static_cast<size_t>(count));
                for (uint32_t& p : before)
                    p = uint32_t(random());
                std::vector<uint32_t> dest = before;
                const int64_t done = TexturedSpan8888(dest.data(), count, u, v, du, dv, texture, kFiltered, road);
                ASSERT_EQ(done % 8, 0);
                std::vector<uint32_t> expected = before;
                uint32_t c[2] = {u, v};
                for (int64_t j = 0; j < done; ++j, c[0] += du, c[1] += dv)
                    op(&expected[size_t(j)], c);
                ASSERT_EQ(dest, expected) << "road " << int(road) << " count " << count << " trial " << trial;
            }
    }
}

} // namespace

TEST(TexturedSpans8888, NearestSpansMatchThePixelRoutine) { ExpectSpansMatch<false>(91); }

TEST(TexturedSpans8888, BilinearSpansMatchThePixelRoutine) { ExpectSpansMatch<true>(92); }
