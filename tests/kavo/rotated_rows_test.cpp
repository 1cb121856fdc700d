// The rows of a rotated blit. The clip of a row against the integer rule it stands for: a walk along one axis of
// `size` source pixels keeps its bilinear sample inside while (start + j step) stays in [0, size - 1) by the rule's
// truncated quotients; a row's pixels are those both axes keep, within the row. And the rows of whole blits on each
// road against the scalar one.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "kavo/graphics/bilinear_rows.h"
#include "kavo/graphics/rotated_rows.h"

using Kavo::RotatedRows;
using Kavo::RowClip;
using Kavo::BlendRows::BilinearSpan;
using Kavo::BlendRows::Road;

namespace {

// `pad` is the rounding allowance of a walk toward 0: 0x7FFF across, 0 down.
bool AxisRule(int64_t start, int64_t step, int64_t size, int64_t pad, int64_t& first, int64_t& last) {
    const int64_t full = size * 65536;
    if (step < 0) {
        if (start < 0)
            return false;
        first = std::max(first, std::max<int64_t>(0, (full - start - 0x27FFF) / step));
        last = std::min(last, (pad - start) / step);
    } else if (step == 0) {
        if (start < 0 || start >= (size - 1) * 65536)
            return false;
    } else {
        if ((start >> 16) >= size - 1)
            return false;
        const int64_t lead = (65536 - start) / step;
        first = std::max(first, lead < 1 ? 0 : lead);
        last = std::min(last, (full - start - 0x17FFF) / step);
    }
    return first <= last;
}

} // namespace

TEST(RowClip, MatchesTheIntegerRule) {
    std::mt19937_64 random(36);
    auto any = [&](int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(random); };
    // Steps of every direction, the axis-parallel ones and the smallest; starts near the source, on the 16.16
    // boundaries the quotients turn on, and far away.
    const int64_t steps[] = {0, 1, -1, 65536, -65536, 46341, -46341, 65535, -3};
    const int64_t fractions[] = {0, 0x7FFF, 0x8000, 0xFFFF};
    for (int trial = 0; trial < 200000; ++trial) {
        const int64_t width = any(2, 40), height = any(2, 40), lastColumn = any(0, 60);
        const int64_t du = trial % 3 == 0 ? steps[any(0, 8)] : any(-65536, 65536);
        const int64_t dv = trial % 5 == 0 ? steps[any(0, 8)] : any(-65536, 65536);
        auto start = [&](int64_t size) {
            switch (any(0, 5)) {
            case 0: return any(-1, 1) * (int64_t(1) << any(20, 62));
            case 1: return any(-2, size + 1) * 65536 + fractions[any(0, 3)] + any(-2, 2);
            default: return any(-(size + 60) * 65536, (size + 60) * 65536);
            }
        };
        const int64_t u = start(width), v = start(height);
        int64_t first = 0, last = lastColumn;
        const bool drawn = AxisRule(u, du, width, 0x7FFF, first, last) && AxisRule(v, dv, height, 0, first, last);
        int64_t clipFirst = -7, clipLast = -7;
        ASSERT_EQ(RowClip(du, dv, width, height, lastColumn).Span(u, v, clipFirst, clipLast), drawn)
            << "u " << u << " v " << v << " du " << du << " dv " << dv << " size " << width << "x" << height;
        if (drawn) {
            ASSERT_EQ(clipFirst, first) << "u " << u << " v " << v << " du " << du << " dv " << dv;
            ASSERT_EQ(clipLast, last) << "u " << u << " v " << v << " du " << du << " dv " << dv;
        }
    }
}

TEST(RotatedRows, RoadsAgree) {
    std::mt19937 random(37);
    auto real = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    auto any = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    constexpr int kPitch = 100;
    std::vector<uint32_t> pixels(size_t(kPitch) * 80);
    uint32_t* const area = pixels.data();
    // Angles of every turn and the axis-parallel ones; places near the area, and far enough off that the starts
    // leave 32 bits; row counts that leave every remainder of four.
    const double turns[] = {0, 1.5707963267948966, -1.5707963267948966, 3.141592653589793, 1e-9};
    for (int trial = 0; trial < 3000; ++trial) {
        const double angle = any(0, 4) == 0 ? turns[any(0, 4)] : real(-7, 7);
        const float far = any(0, 9) == 0 ? 40000.0f : 0.0f;
        const float x = float(real(-30, 60)) + far, y = float(real(-30, 60)) - far;
        const float cx = float(any(-5, 30)), cy = float(any(-5, 30));
        const int width = any(2, 40), height = any(2, 40), x0 = any(-40, 60), y0 = any(-40, 60);
        const int64_t lastColumn = any(0, 70);
        const int rows = any(0, 70);
        const RotatedRows walk(angle, x, y, cx, cy, x0, y0, lastColumn, width, height);
        std::vector<BilinearSpan> scalar(size_t(rows) + 1), best(size_t(rows) + 1);
        const int from = any(0, 3);
        const int scalarCount = walk.Clip(from, rows, area, kPitch, scalar.data(), Road::Sse2);
        const int bestCount = walk.Clip(from, rows, area, kPitch, best.data(), Road::Best);
        ASSERT_EQ(bestCount, scalarCount) << "trial " << trial;
        for (int k = 0; k < scalarCount; ++k) {
            ASSERT_EQ(best[size_t(k)].d, scalar[size_t(k)].d) << "trial " << trial << " row " << k;
            ASSERT_EQ(best[size_t(k)].count, scalar[size_t(k)].count) << "trial " << trial << " row " << k;
            ASSERT_EQ(best[size_t(k)].u, scalar[size_t(k)].u) << "trial " << trial << " row " << k;
            ASSERT_EQ(best[size_t(k)].v, scalar[size_t(k)].v) << "trial " << trial << " row " << k;
        }
    }
}

TEST(RotatedRows, WholeBlitsBlendAlikeOnEveryRoad) {
    // Sprites of odd sizes turned onto an opaque screen through their corner quads, placed so that the screen's
    // edges cut them: every row from its first to its last sample, at the source's edges too, blended on each road
    // as on the scalar one.
    using namespace Kavo::BlendRows;
    constexpr int kW = 90, kH = 70;
    std::mt19937 random(38);
    const struct { int width, height; } sizes[] = {{64, 64}, {37, 21}, {17, 50}};
    const double angles[] = {0, 0.3, 1.0, 2.2, -0.8};
    const float places[] = {-12.5f, 30.25f, 60};
    int drawn = 0;
    std::vector<uint32_t> screen(size_t(kW) * kH);
    for (uint32_t& p : screen)
        p = uint32_t(random()) | 0xFF000000u;
    for (const auto& size : sizes) {
        std::vector<uint32_t> sprite(size_t(size.width) * size_t(size.height));
        for (uint32_t& p : sprite) {
            const uint32_t alphas[] = {0, 0xFF, uint32_t(random() % 256)};
            p = alphas[random() % 3] << 24 | (uint32_t(random()) & 0xFFFFFF);
        }
        std::vector<uint32_t> quads(sprite.size() * 4);
        BuildBilinearQuads(sprite.data(), size.width, size.height, quads.data());
        for (const double angle : angles)
            for (const float x : places)
                for (const float y : places) {
                    std::vector<uint32_t> scalar = screen;
                    const RotatedRows walk(angle, x, y, size.width / 2.0f, size.height / 2.0f, 0, 0, kW - 1, size.width,
                                           size.height);
                    std::vector<BilinearSpan> rows(kH);
                    auto blit = [&](std::vector<uint32_t>& dest, Road road) {
                        const int count = walk.Clip(0, kH, dest.data(), kW, rows.data(), Road::Sse2);
                        BilinearOverSpans({sprite.data(), size.width, size.height, walk.Du(), walk.Dv(), rows.data(),
                                           count, quads.data()},
                                          road);
                    };
                    blit(scalar, Road::Sse2);
                    drawn += scalar != screen;
                    for (const Road road : {Road::Avx2, Road::Avx512, Road::Best}) {
                        if (!HasRoad(road))
                            continue;
                        std::vector<uint32_t> dest = screen;
                        blit(dest, road);
                        for (size_t i = 0; i < dest.size(); ++i)
                            ASSERT_EQ(dest[i], scalar[i])
                                << "road " << int(road) << " size " << size.width << "x" << size.height << " angle "
                                << angle << " at " << x << ", " << y << " pixel " << i % kW << ", " << i / kW;
                    }
                }
    }
    // Nearly every place shows some of the sprite.
    EXPECT_GT(drawn, 120);
}
