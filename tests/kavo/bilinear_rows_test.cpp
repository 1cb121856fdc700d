// The bilinear rows and spans on each road against their scalar formulas: random sources and walks, rows of every
// length up to a few vector steps, destinations opaque (the vector arithmetic) and of any alpha (the per-pixel
// division).
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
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

std::vector<uint32_t> RandomSource(std::mt19937& random) {
    std::vector<uint32_t> src(size_t(kSize) * kSize);
    for (uint32_t& p : src)
        p = RandomPixel(random);
    return src;
}

// A sprite's kind of source: blocks of 6 x 6 wholly opaque, wholly transparent or of any alpha, so that whole
// vector steps sample only opaque or only transparent corners.
std::vector<uint32_t> BlockSource(std::mt19937& random) {
    constexpr int kBlock = 6, kBlocks = (kSize + kBlock - 1) / kBlock;
    std::vector<uint32_t> kinds(size_t(kBlocks) * kBlocks);
    for (uint32_t& kind : kinds)
        kind = uint32_t(random() % 3);
    std::vector<uint32_t> src(size_t(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const uint32_t p = uint32_t(random());
            const uint32_t kind = kinds[size_t(y / kBlock) * kBlocks + size_t(x / kBlock)];
            src[size_t(y) * kSize + size_t(x)] = kind == 0 ? p | 0xFF000000u : kind == 1 ? p & 0xFFFFFF : p;
        }
    return src;
}

// Runs `row` on random rows of every length over random walks and compares each pixel with `pixel` of its four
// corners and position. Every third row's destination is of any alpha; the others are opaque.
template <typename Pixel, typename RowFn, typename PixelFn>
void ExpectRowsMatch(uint32_t seed, RowFn row, PixelFn pixel) {
    std::mt19937 random(seed);
    const std::vector<uint32_t> src = RandomSource(random);
    for (const Road road : {Road::Sse2, Road::Avx2, Road::Best}) {
        if (!HasRoad(road))
            continue;
        for (int count = 0; count <= 37; ++count)
            for (int trial = 0; trial < 12; ++trial) {
                const bool opaque = trial % 3 != 0;
                const int64_t center = int64_t(kSize / 2) << 16;
                const BilinearWalk walk{src.data(),
                                        kSize,
                                        center + int64_t(random() % 65536),
                                        center + int64_t(random() % 65536),
                                        int64_t(random() % 131073) - 65536,
                                        int64_t(random() % 131073) - 65536};
                std::vector<Pixel> before(static_cast<size_t>(count));
                for (Pixel& p : before)
                    p = Pixel(opaque ? RandomPixel(random) | 0xFF000000 : RandomPixel(random));
                std::vector<Pixel> dest = before;
                row(dest.data(), count, walk, road);
                for (int j = 0; j < count; ++j) {
                    const int64_t u = walk.u + j * walk.du, v = walk.v + j * walk.dv;
                    const uint32_t* s = src.data() + (v >> 16) * kSize + (u >> 16);
                    ASSERT_EQ(dest[size_t(j)], pixel(before[size_t(j)], s[0], s[1], s[kSize], s[kSize + 1], u, v))
                        << "road " << int(road) << " count " << count << " pixel " << j << std::hex << " dest "
                        << before[size_t(j)];
                }
            }
    }
}

// The formulas of a blend of the sample.
template <typename Pixel, typename Blend>
auto OfSample(Blend blend) {
    return [blend](Pixel d, uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, int64_t u, int64_t v) {
        return blend(d, BilinearSample(tl, tr, bl, br, u, v));
    };
}

} // namespace

TEST(BilinearRows, RowsMatchTheirScalarFormulas) {
    ExpectRowsMatch<uint32_t>(
        74, [](uint32_t* d, int n, const BilinearWalk& w, Road r) { BilinearOnto888Row(d, n, w, r); },
        OfSample<uint32_t>([](uint32_t d, const BilinearSample& s) { return BilinearOnto888(d, s); }));
    ExpectRowsMatch<uint16_t>(
        75, [](uint16_t* d, int n, const BilinearWalk& w, Road r) { BilinearOnto565Row(d, n, w, r); },
        OfSample<uint16_t>([](uint16_t d, const BilinearSample& s) { return BilinearOnto16<true>(d, s); }));
}

// Spans of one walk through the source, as a rotated blit hands them over: rows of every length from none to a
// few vector steps, some rows skipped, each row's destination opaque or of any alpha, so that steps shared by
// several rows mix both. Every span pixel matches `pixel`; every pixel outside the spans is left as it was.
template <typename SpansFn, typename PixelFn>
void ExpectSpansMatchOn(std::mt19937& random, const std::vector<uint32_t>& src, const uint32_t* quads, Road road,
                        SpansFn spans, PixelFn pixel) {
    constexpr int kRows = 40, kWidth = 48;
    for (int trial = 0; trial < 30; ++trial) {
        const int64_t du = int64_t(random() % 131073) - 65536, dv = int64_t(random() % 131073) - 65536;
        std::vector<uint32_t> before(size_t(kRows) * kWidth);
        std::vector<uint32_t> dest(before.size());
        std::vector<BilinearSpan> rows;
        for (int r = 0; r < kRows; ++r) {
            const bool opaque = random() % 4 != 0;
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t p = RandomPixel(random);
                before[size_t(r) * kWidth + size_t(x)] = opaque ? p | 0xFF000000 : p;
            }
            if (random() % 8 == 0)
                continue;
            // Up to 37 pixels about a start up to 20 pixels from the source's middle.
            const int count = int(random() % 38), first = int(random() % uint32_t(kWidth - count + 1));
            const int64_t u = (int64_t(kSize / 2 - 20) << 16) + int64_t(random() % (40 << 16)) - count / 2 * du;
            const int64_t v = (int64_t(kSize / 2 - 20) << 16) + int64_t(random() % (40 << 16)) - count / 2 * dv;
            rows.push_back({dest.data() + size_t(r) * kWidth + size_t(first), count, u, v});
        }
        std::copy(before.begin(), before.end(), dest.begin());
        spans(BilinearSpans{src.data(), kSize, kSize, du, dv, rows.data(), int(rows.size()), quads}, road);

        std::vector<uint32_t> expected = before;
        for (const BilinearSpan& row : rows) {
            const size_t at = size_t(row.d - dest.data());
            for (int j = 0; j < row.count; ++j) {
                const int64_t u = row.u + j * du, v = row.v + j * dv;
                const uint32_t* s = src.data() + (v >> 16) * kSize + (u >> 16);
                expected[at + size_t(j)] = pixel(before[at + size_t(j)], s[0], s[1], s[kSize], s[kSize + 1], u, v);
            }
        }
        for (size_t i = 0; i < dest.size(); ++i)
            ASSERT_EQ(dest[i], expected[i]) << "road " << int(road) << " quads " << (quads != nullptr) << " trial "
                                            << trial << " row " << i / kWidth << " column " << i % kWidth;
    }
}

// The spans over a source of random pixels and over one of blocks, each read from its pixels and from its corner
// quads, on each of `roads`.
template <typename SpansFn, typename PixelFn>
void ExpectSpansMatch(uint32_t seed, std::initializer_list<Road> roads, SpansFn spans, PixelFn pixel) {
    std::mt19937 random(seed);
    for (const bool blocks : {false, true}) {
        const std::vector<uint32_t> src = blocks ? BlockSource(random) : RandomSource(random);
        std::vector<uint32_t> quads(src.size() * 4);
        BuildBilinearQuads(src.data(), kSize, kSize, quads.data());
        const uint32_t* const quadsOrNone[] = {nullptr, quads.data()};
        for (const uint32_t* corners : quadsOrNone)
            for (const Road road : roads)
                if (HasRoad(road))
                    ExpectSpansMatchOn(random, src, corners, road, spans, pixel);
    }
}

TEST(BilinearRows, OverSpansMatchTheirScalarFormula) {
    // The untinted blend has a body of its own on the AVX-512 road.
    ExpectSpansMatch(
        73, {Road::Sse2, Road::Avx2, Road::Avx512, Road::Best},
        [](const BilinearSpans& s, Road r) { BilinearOverSpans(s, r); },
        OfSample<uint32_t>([](uint32_t d, const BilinearSample& s) { return BilinearOverPixel(d, s); }));
}

TEST(BilinearRows, TintedSpansMatchTheirScalarFormula) {
    // Full, none and partial of each: the particles' colours fade through every alpha.
    const BilinearTint tints[] = {{255, {256, 256, 256}}, {0, {1, 1, 1}}, {128, {256, 129, 1}}, {37, {200, 77, 256}}};
    uint32_t seed = 80;
    for (const BilinearTint& tint : tints)
        ExpectSpansMatch(
            seed++, {Road::Sse2, Road::Avx2, Road::Best},
            [&](const BilinearSpans& s, Road r) { BilinearTintedOverSpans(s, tint, r); },
            [&](uint32_t d, uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, int64_t u, int64_t v) {
                return BilinearTintedOverPixel(d, tl, tr, bl, br, u, v, tint);
            });
}
