// The stretch rows on each road against their scalar formulas: random natives and steps, rows of every length up
// to a few vector steps and a few long ones.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "kavo/graphics/stretch_rows.h"

using namespace Kavo::BlendRows;

namespace {

constexpr int kSourceWidth = 1024;

// Runs `row` on random rows and compares each pixel with `pixel` of its sample.
template <typename Pixel, typename RowFn, typename PixelFn>
void ExpectRowsMatch(uint32_t seed, RowFn row, PixelFn pixel) {
    std::mt19937 random(seed);
    std::vector<uint32_t> source(kSourceWidth);
    for (uint32_t& p : source) {
        p = uint32_t(random());
        // Samples of alpha 0 and 255 are common; give them their share.
        if (random() % 3 == 0)
            p = (random() % 2 ? 0xFF000000u : 0u) | (p & 0xFFFFFF);
    }
    std::vector<int> counts;
    for (int count = 0; count <= 37; ++count)
        counts.push_back(count);
    counts.insert(counts.end(), {64, 65, 71, 128, 150});
    for (const Road road : {Road::Sse2, Road::Avx2, Road::Best}) {
        if (!HasRoad(road))
            continue;
        for (const int count : counts)
            for (int trial = 0; trial < 4; ++trial) {
                const StretchWalk walk{source.data(), int64_t(random() % 65536), int64_t(random() % (3 * 65536))};
                std::vector<Pixel> before(static_cast<size_t>(count));
                for (Pixel& p : before)
                    p = Pixel(random());
                std::vector<Pixel> dest = before;
                row(dest.data(), count, walk, road);
                for (int j = 0; j < count; ++j) {
                    const uint32_t s = source[size_t((walk.u + j * walk.du) >> 16)];
                    ASSERT_EQ(dest[size_t(j)], Pixel(pixel(before[size_t(j)], s)))
                        << "road " << int(road) << " count " << count << " pixel " << j << std::hex << " sample " << s;
                }
            }
    }
}

} // namespace

TEST(StretchRows, RowsMatchTheirScalarFormulas) {
    ExpectRowsMatch<uint32_t>(
        81, [](uint32_t* d, int n, const StretchWalk& w, Road r) { StretchOverLanesRow(d, n, w, r); },
        StretchOverLanes);
    static const uint32_t k565[3] = {0xF800, 0x07E0, 0x001F}, k555[3] = {0x7C00, 0x03E0, 0x001F};
    for (const uint32_t* masks : {k565, k555})
        ExpectRowsMatch<uint16_t>(
            82, [&](uint16_t* d, int n, const StretchWalk& w, Road r) { StretchOverMasksRow(d, n, w, masks, r); },
            [&](uint32_t d, uint32_t s) { return StretchOverMasks(d, s, masks); });
}
