// The vector spans of translucent textures against the per-pixel routine they stand for: random textures,
// destinations and coordinates, in range and far out of it (reads as 0), nearest and bilinear onto 32-bit ARGB,
// 32-bit RGB, 5-6-5 and 5-5-5.
#include <gtest/gtest.h>

#include <random>
#include <type_traits>
#include <vector>

#include "kavo/rasterizer/textured_spans.h"
#include "kavo/rasterizer/triangle_variants.h"

using namespace Kavo;
using namespace Kavo::raster;

namespace {

// Draws random spans twice from the same starting pixels, once through the vector span functions
// and once pixel by pixel through TexturedOp, and requires identical buffers. ExpectSpansMatch
// builds one texture from RandomTexel and then walks every road that HasRoad accepts, every length
// from 0 to 37 and eight trials each, with DrawSpan choosing the function for the format. The span
// function returns how many pixels it drew, and only that many are replayed. The seeds are fixed,
// so a failing combination comes up again on the next run.
uint32_t RandomTexel(std::mt19937& random) {
    const uint32_t p = uint32_t(random());
    // Each alpha class of the routine: skipped, blended, opaque.
    switch (random() % 4) {
    // Keeping the low 27 bits leaves an alpha of 0 to 7, while setting the top four bits in the
    // next case makes it 240 or more.
    case 0:
        return (p & 0x07FFFFFF);
    case 1:
        return p | 0xF0000000;
    default:
        return p;
    }
}

// The span of `Format` the routine draws in vector steps.
template <class Format, bool kFiltered>
int64_t DrawSpan(typename Format::Pixel* dest, int64_t count, uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
                 const RasterTexture& texture, BlendRows::Road road) {
    // The branches not taken are discarded at compile time, so dest only has to fit the function
    // for its own format. The 16-bit formats share one function and differ in the shifts and masks
    // handed to it.
    if constexpr (std::is_same_v<Format, Argb8888>)
        return TexturedSpan8888(dest, count, u, v, du, dv, texture, kFiltered, road);
    else if constexpr (std::is_same_v<Format, Rgb888>)
        return TexturedSpan888(dest, count, u, v, du, dv, texture, kFiltered, road);
    else
        return TexturedSpan16(dest, count, u, v, du, dv, texture,
                              {int(Format::kRedShift), Format::kRedMask, int(Format::kGreenShift), Format::kGreenMask},
                              kFiltered, road);
}

template <class Format, bool kFiltered>
void ExpectSpansMatch(uint32_t seed) {
    using Pixel = typename Format::Pixel;
    std::mt19937 random(seed);
    constexpr int kWidth = 37, kHeight = 29;
    std::vector<uint32_t> texels(size_t(kWidth) * kHeight);
    for (uint32_t& t : texels)
        t = RandomTexel(random);
    const RasterTexture texture{texels.data(), kWidth, uint32_t(texels.size())};
    const RasterColor white{255, 255, 255, 255};
    const TexturedOp<Format, kFiltered, true, false, false> op{texture, white};
    for (const auto road : {BlendRows::Road::Sse2, BlendRows::Road::Avx2, BlendRows::Road::Best}) {
        if (!BlendRows::HasRoad(road))
            continue;
        for (int count = 0; count <= 37; ++count)
            for (int trial = 0; trial < 8; ++trial) {
                // Mostly inside the texture with steps of up to two texels; every fourth span anywhere at all.
                const bool wild = trial % 4 == 0;
                const uint32_t u = wild ? uint32_t(random()) : uint32_t(random() % (kWidth << 16));
                const uint32_t v = wild ? uint32_t(random()) : uint32_t(random() % (kHeight << 16));
                // Coordinates have 16 fraction bits, so the tame range of -131072 to 131072 is
                // -2.0 to 2.0 texels. A negative step wraps to a large unsigned value, and adding
                // it modulo 2^32 still moves backwards.
                const uint32_t du = wild ? uint32_t(random()) : uint32_t(int32_t(random() % 262145) - 131072);
                const uint32_t dv = wild ? uint32_t(random()) : uint32_t(int32_t(random() % 262145) - 131072);
                std::vector<Pixel> before(static_cast<size_t>(count));
                for (Pixel& p : before)
                    p = Pixel(random());
                std::vector<Pixel> dest = before;
                const int64_t done = DrawSpan<Format, kFiltered>(dest.data(), count, u, v, du, dv, texture, road);
                // Spans are drawn in whole groups of eight. The AVX2 road must take every full
                // group, 32 pixels of 37, while another road may stop at a smaller multiple.
                ASSERT_EQ(done % 8, 0);
                if (road == BlendRows::Road::Avx2)
                    ASSERT_EQ(done, count & ~7);
                std::vector<Pixel> expected = before;
                uint32_t c[2] = {u, v};
                // Pixels from done onwards keep their starting values in expected, so the
                // comparison also catches a span that writes past the count it reports.
                for (int64_t j = 0; j < done; ++j, c[0] += du, c[1] += dv)
                    op(&expected[size_t(j)], c);
                ASSERT_EQ(dest, expected) << "road " << int(road) << " count " << count << " trial " << trial;
            }
    }
}

} // namespace

TEST(TexturedSpans8888, NearestSpansMatchThePixelRoutine) { ExpectSpansMatch<Argb8888, false>(91); }

TEST(TexturedSpans8888, BilinearSpansMatchThePixelRoutine) { ExpectSpansMatch<Argb8888, true>(92); }

TEST(TexturedSpans888, NearestAndBilinearSpansMatchThePixelRoutine) {
    ExpectSpansMatch<Rgb888, false>(95);
    ExpectSpansMatch<Rgb888, true>(96);
}

TEST(TexturedSpans16, BilinearSpansMatchThePixelRoutine) {
    ExpectSpansMatch<Rgb565, true>(93);
    ExpectSpansMatch<Rgb555, true>(94);
}

TEST(TexturedSpans16, NearestSpansMatchThePixelRoutine) {
    ExpectSpansMatch<Rgb565, false>(97);
    ExpectSpansMatch<Rgb555, false>(98);
}
