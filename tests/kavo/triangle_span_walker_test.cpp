// The frame every triangle routine shares: rows, spans, fill rule, pitch.
#include "rasterizer_test_support.h"

#include "kavo/rasterizer/triangle_variants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <utility>

namespace {

using namespace rastertest;
using Kavo::FixedVertex;

std::set<std::pair<int, int>> Covered(Canvas<uint32_t>& canvas) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
            if (canvas.at(x, y))
                out.insert({x, y});
    return out;
}

std::set<std::pair<int, int>> Cover(FixedVertex a, FixedVertex b, FixedVertex c, int w = 24, int h = 24) {
    Canvas<uint32_t> canvas(w, h);
    Count(canvas, a, b, c);
    return Covered(canvas);
}

std::set<std::pair<int, int>> Rows(int x0, int x1, int y0, int y1) {
    std::set<std::pair<int, int>> out;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            out.insert({x, y});
    return out;
}

TEST(TriangleSpanWalker, RowsAreSampledAtWholeY) {
    // y 0.5 .. 1.5 covers row 1 only.
    const auto one = Cover(Vtx(2, 0.5), Vtx(0, 1.5), Vtx(8, 1.5));
    ASSERT_FALSE(one.empty());
    for (const auto& p : one)
        EXPECT_EQ(p.second, 1);
    // No whole y between top (inclusive) and bottom (exclusive): nothing.
    EXPECT_TRUE(Cover(Vtx(0, 1.25), Vtx(9, 1.5), Vtx(3, 1.75)).empty());
    EXPECT_TRUE(Cover(Vtx(0, 4), Vtx(9, 4), Vtx(3, 4)).empty());
    // A top exactly on row 3 draws row 3; a bottom exactly on row 7 does not draw row 7.
    const auto rows = Cover(Vtx(0, 3), Vtx(20, 3), Vtx(0, 7));
    int first = 99, last = -1;
    for (const auto& p : rows)
        first = std::min(first, p.second), last = std::max(last, p.second);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 6);
}

TEST(TriangleSpanWalker, LeftAndTopEdgesInclusiveRightAndBottomExclusive) {
    // Rectangle 10..14 x 2..6 as two triangles sharing the diagonal.
    Canvas<uint32_t> canvas(24, 24);
    Count(canvas, Vtx(10, 2), Vtx(14, 2), Vtx(14, 6));
    Count(canvas, Vtx(10, 2), Vtx(14, 6), Vtx(10, 6));
    EXPECT_EQ(Covered(canvas), Rows(10, 14, 2, 6));
    for (const auto& p : Rows(10, 14, 2, 6))
        EXPECT_EQ(canvas.at(p.first, p.second), 1u);
}

TEST(TriangleSpanWalker, FlatTopAndFlatBottom) {
    // Flat top: the long edge starts at the vertex listed first.
    const auto flatTop = Cover(Vtx(2, 2), Vtx(12, 2), Vtx(2, 12));
    const auto flatBottom = Cover(Vtx(2, 2), Vtx(2, 12), Vtx(12, 12));
    std::set<std::pair<int, int>> expectTop, expectBottom;
    for (int y = 2; y < 12; ++y) {
        for (int x = 2; x < 12 - (y - 2); ++x)
            expectTop.insert({x, y});
        for (int x = 2; x < 2 + (y - 2); ++x)
            expectBottom.insert({x, y});
    }
    EXPECT_EQ(flatTop, expectTop);
    EXPECT_EQ(flatBottom, expectBottom);
}

TEST(TriangleSpanWalker, DegenerateTrianglesDrawNothing) {
    using Kavo::raster::LongEdgeAtMiddle;
    using Kavo::raster::LongEdgeStep;
    // The long edge's x at the middle falls 5/65536 short of 5.0: set up, but every span is empty.
    const FixedVertex top = Vtx(0, 0), mid = Vtx(5, 5), bot = Vtx(10, 10);
    EXPECT_EQ(LongEdgeAtMiddle(top, mid, LongEdgeStep(top, bot)), 5 * 65536 - 5);
    EXPECT_TRUE(Cover(top, mid, bot).empty());
    // The middle vertex exactly on the long edge: x 0 there, and the routine returns.
    const FixedVertex column[3] = {Vtx(0, 0), Vtx(0, 5), Vtx(0, 10)};
    EXPECT_EQ(LongEdgeAtMiddle(column[0], column[1], LongEdgeStep(column[0], column[2])), 0);
    EXPECT_TRUE(Cover(column[0], column[1], column[2]).empty());
}

TEST(TriangleSpanWalker, NearlyDegenerateTriangleKeepsItsValues) {
    // The middle vertex 4/65536 right of a vertical long edge whose x is 3/65536 short of column 2:
    // row 5 covers column 2 only, carried 3/65536 from the long edge. The alpha step across is far
    // beyond 32 bits; wrapped, it carried alpha below 0 and the pixel was written opaque.
    Kavo::InitTriangleDrawTable();
    auto raw = [](int32_t x, int y, uint32_t argb) {
        FixedVertex v = Vtx(0, y, 0, 0, argb);
        v.X = x;
        return v;
    };
    Canvas<uint32_t> canvas(8, 12, 0x11223344u);
    DrawEntry(4, canvas, raw(2 * 65536 - 3, 0, 0x00FFFFFFu), raw(2 * 65536 + 1, 5, 0xFFFFFFFFu),
              raw(2 * 65536 - 3, 10, 0x00FFFFFFu), Kavo::RasterTexture{}, Kavo::RasterColor{255, 255, 255, 255});
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
            EXPECT_EQ(canvas.at(x, y), 0x11223344u) << x << "," << y;
}

TEST(TriangleSpanWalker, VertexOrderDoesNotMatter) {
    std::array<FixedVertex, 3> v = {Vtx(3.3, 1.7), Vtx(17.2, 6.1), Vtx(7.9, 19.4)};
    std::sort(v.begin(), v.end(), [](const FixedVertex& a, const FixedVertex& b) { return a.Y < b.Y; });
    const auto reference = Cover(v[0], v[1], v[2]);
    EXPECT_GT(reference.size(), 50u);
    do {
        EXPECT_EQ(Cover(v[0], v[1], v[2]), reference);
    } while (std::next_permutation(v.begin(), v.end(),
                                   [](const FixedVertex& a, const FixedVertex& b) { return a.Y < b.Y; }));
}

double Cross(double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

TEST(TriangleSpanWalker, QuadSplitOnItsDiagonalCoversEachPixelOnce) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> jitter(-2.9, 2.9);
    for (int round = 0; round < 200; ++round) {
        // A convex quad around (16, 16), listed clockwise on screen.
        const double q[4][2] = {{6 + jitter(rng), 6 + jitter(rng)},
                                {26 + jitter(rng), 6 + jitter(rng)},
                                {26 + jitter(rng), 26 + jitter(rng)},
                                {6 + jitter(rng), 26 + jitter(rng)}};
        Canvas<uint32_t> canvas(32, 32);
        Count(canvas, Vtx(q[0][0], q[0][1]), Vtx(q[1][0], q[1][1]), Vtx(q[2][0], q[2][1]));
        Count(canvas, Vtx(q[0][0], q[0][1]), Vtx(q[2][0], q[2][1]), Vtx(q[3][0], q[3][1]));
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                ASSERT_LE(canvas.at(x, y), 1u) << round << " " << x << "," << y;
                // Pixels clearly inside the quad are covered: no gap along the diagonal.
                bool inside = true;
                for (int e = 0; e < 4; ++e) {
                    const double* s = q[e];
                    const double* t = q[(e + 1) % 4];
                    const double len = std::hypot(t[0] - s[0], t[1] - s[1]);
                    if (Cross(s[0], s[1], t[0], t[1], x, y) / len < 0.01)
                        inside = false;
                }
                if (inside) {
                    ASSERT_EQ(canvas.at(x, y), 1u) << round << " " << x << "," << y;
                }
            }
        }
    }
}

TEST(TriangleSpanWalker, PitchIsRoundedDownToWholePixels) {
    // Rows 4 * 10 + 2 bytes apart advance 40 bytes per row.
    std::vector<uint32_t> buffer(10 * 12, 0);
    const FixedVertex v[3] = {Vtx(0, 0), Vtx(8, 0), Vtx(0, 8)};
    CountOp op;
    Kavo::raster::WalkTriangle(v, buffer.data(), 4 * 10 + 2, op, Kavo::RasterClip{0, 0, 10, 12});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(buffer[std::size_t(y * 10 + x)], x < 8 - y ? 1u : 0u) << x << "," << y;
}

TEST(TriangleSpanWalker, InterpolantsFollowThePixelOnEitherSide) {
    // A texture whose texel i holds i: each pixel shows the texel column u maps it to.
    Kavo::InitTriangleDrawTable();
    std::vector<uint32_t> texels(64);
    for (uint32_t i = 0; i < 64; ++i)
        texels[i] = i;
    const auto texture = Texture(texels, 64);
    const Kavo::RasterColor white{255, 255, 255, 255};
    // u = x + 0.5 at every vertex: column x everywhere, long edge left or right.
    for (const bool longLeft : {true, false}) {
        Canvas<uint32_t> canvas(40, 40);
        const FixedVertex mid = longLeft ? Vtx(30, 12, 30.5, 0) : Vtx(2, 12, 2.5, 0);
        DrawEntry(16, canvas, Vtx(15, 1, 15.5, 0), mid, Vtx(16, 30, 16.5, 0), texture, white);
        int drawn = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (canvas.at(x, y)) {
                    ++drawn;
                    EXPECT_EQ(canvas.at(x, y), 0xFF000000u | uint32_t(x)) << x << "," << y;
                }
        EXPECT_GT(drawn, 100);
    }
}

TEST(TriangleSpanWalker, RecordsAreLeftUnchanged) {
    Kavo::InitTriangleDrawTable();
    std::vector<uint32_t> texels(16, 0x80FFFFFFu);
    const auto texture = Texture(texels, 4);
    const Kavo::RasterColor tint{200, 100, 150, 250};
    const FixedVertex v[3] = {Vtx(1, 1, 0, 0, 0xFF102030), Vtx(9, 2, 4, 0, 0x80FFFFFF), Vtx(3, 9, 0, 4, 0x40506070)};
    for (int index = 0; index < 32; ++index) {
        FixedVertex copy[3] = {v[0], v[1], v[2]};
        Canvas<uint32_t> canvas(12, 12, 0x80808080u);
        const Kavo::RasterClip clip = canvas.clip();
        Kavo::TriangleDrawTable[index](copy, canvas.bits(), canvas.pitch(), &texture, &tint, &clip);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(std::memcmp(&copy[k], &v[k], sizeof(FixedVertex)), 0) << "entry " << index;
    }
}

TEST(TriangleSpanWalker, NearlyHorizontalSliversStayInsideTheClip) {
    // Edges moving more than 32767 pixels per row; steps kept in 64 bits.
    const int w = 800, h = 600, guard = 64;
    Canvas<uint32_t> canvas(w + 2 * guard, h + 2 * guard);
    const Kavo::RasterClip clip{guard, guard, guard + w - 1, guard + h - 1};
    const FixedVertex v[3] = {Vtx(guard + 20.33, guard + 4.9945), Vtx(guard + 432.59, guard + 5.0125),
                              Vtx(guard + 750.38, guard + 5.0132)};
    CountOp op;
    Kavo::raster::WalkTriangle(v, canvas.bits(), canvas.pitch(), op, clip);
    int drawn = 0;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
            if (canvas.at(x, y)) {
                ++drawn;
                EXPECT_EQ(y, guard + 5);
                // Row 5 crosses the sliver between its long edge and its short edge.
                EXPECT_GE(x, guard + 20);
                EXPECT_LE(x, guard + 751);
            }
    EXPECT_GT(drawn, 0);
}

} // namespace
