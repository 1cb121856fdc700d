// The row forms of the memory-image stretches against the plain ones, every pixel, on each road: random sources
// (transparent, opaque and partial samples), opaque and translucent destinations, and clips that leave fractional
// source rectangles. A palettised source stretches as its 32-bit twin does.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/pixel_source.h"
#include "kavo/graphics/stretch_image_rows.h"
#include "kavo/graphics/stretch_plain.h"

using namespace Kavo;
using BlendRows::Road;

namespace {

constexpr int kDestW = 150, kDestH = 90;

std::vector<uint32_t> RandomPixels(std::mt19937& random, size_t count, bool opaque) {
    std::vector<uint32_t> pixels(count);
    for (uint32_t& p : pixels) {
        p = uint32_t(random());
        const uint32_t kind = random() % 4;
        if (kind == 0)
            p &= 0x00FFFFFF;
        else if (kind == 1 || opaque)
            p |= 0xFF000000;
    }
    return pixels;
}

struct Case {
    std::vector<uint32_t> source;
    int srcW, srcH;
    std::vector<uint32_t> dest;
    Rect d;
    FRect s;
};

// How a random stretch scales its source part: larger both ways, any size, or no larger either way.
enum class Size { Enlarge, Any, Shrink };

// A stretch of a random source part to a random place, scaled as asked, clipped by a random clip.
bool RandomCase(std::mt19937& random, Size size, Case& c) {
    c.srcW = 1 + int(random() % 70);
    c.srcH = 1 + int(random() % 50);
    c.source = RandomPixels(random, size_t(c.srcW) * size_t(c.srcH), false);
    c.dest = RandomPixels(random, size_t(kDestW) * kDestH, random() % 2 == 0);
    const int x = int(random() % uint32_t(c.srcW)), y = int(random() % uint32_t(c.srcH));
    const Rect part(x, y, 1 + int(random() % uint32_t(c.srcW - x)), 1 + int(random() % uint32_t(c.srcH - y)));
    const int w = size == Size::Enlarge  ? part.mWidth + 1 + int(random() % 100)
                  : size == Size::Shrink ? 1 + int(random() % uint32_t(part.mWidth))
                                         : 1 + int(random() % 140);
    const int h = size == Size::Enlarge  ? part.mHeight + 1 + int(random() % 70)
                  : size == Size::Shrink ? 1 + int(random() % uint32_t(part.mHeight))
                                         : 1 + int(random() % 80);
    const Rect destRect(int(random() % 120) - 20, int(random() % 70) - 20, w, h);
    const Rect clip(int(random() % 40), int(random() % 30), 40 + int(random() % 120), 30 + int(random() % 70));
    return MemoryImage::StretchBltClipHelper(part, clip.Intersection(Rect(0, 0, kDestW, kDestH)), destRect, c.s, c.d);
}

// `compared` counts the stretches the rows drew on a road.
template <typename Rows, typename Plain>
void ExpectRowsDrawAsPlain(uint32_t seed, Size size, Rows rows, Plain plain, int& compared) {
    std::mt19937 random(seed);
    for (int trial = 0; trial < 100; ++trial) {
        Case c;
        if (!RandomCase(random, size, c))
            continue;
        std::vector<uint32_t> expected = c.dest;
        plain(expected.data(), BitsSource{c.source.data()}, c);
        for (const Road road : {Road::Sse2, Road::Avx2, Road::Best}) {
            if (!BlendRows::HasRoad(road))
                continue;
            std::vector<uint32_t> dest = c.dest;
            if (!rows(BlendRows::ImageStretch{dest.data(), kDestW, c.d, c.source.data(), c.srcW, c.srcH, c.s}, road))
                break;
            ++compared;
            const size_t i = size_t(std::mismatch(dest.begin(), dest.end(), expected.begin()).first - dest.begin());
            if (i < dest.size())
                FAIL() << "trial " << trial << " road " << int(road) << " pixel " << i % kDestW << ", " << i / kDestW
                       << std::hex << ": " << dest[i] << " where the plain stretch drew " << expected[i];
        }
    }
}

} // namespace

TEST(StretchImageRows, NearestDrawsAsThePlainStretch) {
    for (const bool enlarge : {true, false}) {
        int compared = 0;
        ExpectRowsDrawAsPlain(
            91 + enlarge, enlarge ? Size::Enlarge : Size::Any,
            [](const BlendRows::ImageStretch& a, Road road) {
                BlendRows::NearestStretchRows(a, road);
                return true;
            },
            [](uint32_t* dest, const BitsSource& src, const Case& c) {
                StretchPlain::NearestStretch(dest, kDestW, src, c.srcW, c.srcW, c.srcH, c.d, c.s);
            },
            compared);
        EXPECT_GT(compared, 150);
    }
}

// Whole-source stretches onto opaque pixels whose steps of eight read their samples from within eight pixels of
// the step's first (enlargements, slight shrinks) beside ones whose samples spread wider or reach the source's
// right edge, and the sprite enlargement the benchmark times.
TEST(StretchImageRows, NearestReadsNearbySamplesAsThePlainStretch) {
    struct Widths {
        int src, dest;
    };
    const Widths widths[] = {{64, 128}, {9, 8}, {70, 64}, {8, 140}, {15, 16}, {64, 56}, {33, 17}};
    std::mt19937 random(97);
    for (const auto [srcW, destW] : widths) {
        const int srcH = 20;
        const std::vector<uint32_t> source = RandomPixels(random, size_t(srcW) * srcH, false);
        const std::vector<uint32_t> fresh = RandomPixels(random, size_t(kDestW) * kDestH, true);
        const Rect d(3, 5, destW, 30);
        const FRect s(0, 0, srcW, srcH);
        std::vector<uint32_t> expected = fresh;
        StretchPlain::NearestStretch(expected.data(), kDestW, BitsSource{source.data()}, srcW, srcW, srcH, d, s);
        for (const Road road : {Road::Sse2, Road::Avx2, Road::Avx512, Road::Best}) {
            if (!BlendRows::HasRoad(road))
                continue;
            std::vector<uint32_t> dest = fresh;
            BlendRows::NearestStretchRows({dest.data(), kDestW, d, source.data(), srcW, srcH, s}, road);
            const size_t i = size_t(std::mismatch(dest.begin(), dest.end(), expected.begin()).first - dest.begin());
            if (i < dest.size())
                FAIL() << srcW << " to " << destW << " road " << int(road) << " pixel " << i % kDestW << ", "
                       << i / kDestW << std::hex << ": " << dest[i] << " where the plain stretch drew " << expected[i];
        }
    }
}

TEST(StretchImageRows, FilteredEnlargementDrawsAsThePlainStretch) {
    int compared = 0;
    ExpectRowsDrawAsPlain(
        93, Size::Enlarge, [](const BlendRows::ImageStretch& a, Road road) { return BlendRows::FilteredEnlargeRows(a, road); },
        [](uint32_t* dest, const BitsSource& src, const Case& c) {
            StretchPlain::FilteredStretch(dest, kDestW, src, c.srcW, c.srcW, c.srcH, c.d, c.s);
        },
        compared);
    EXPECT_GT(compared, 150);
}

TEST(StretchImageRows, FilteredShrinkDrawsAsThePlainStretch) {
    int compared = 0;
    for (const uint32_t seed : {95u, 96u})
        ExpectRowsDrawAsPlain(
            seed, Size::Shrink, [](const BlendRows::ImageStretch& a, Road road) { return BlendRows::FilteredShrinkRows(a, road); },
            [](uint32_t* dest, const BitsSource& src, const Case& c) {
                StretchPlain::FilteredStretch(dest, kDestW, src, c.srcW, c.srcW, c.srcH, c.d, c.s);
            },
            compared);
    EXPECT_GT(compared, 100);
}

TEST(StretchImageRows, FilteredEnlargementOneWayIsLeftToThePlainStretch) {
    std::vector<uint32_t> dest(32, 0x12345678), source(64, 0xFF808080);
    const std::vector<uint32_t> before = dest;
    EXPECT_FALSE(
        BlendRows::FilteredShrinkRows({dest.data(), 16, Rect(0, 0, 16, 2), source.data(), 8, 8, FRect(0, 0, 8, 8)}));
    EXPECT_EQ(dest, before);
}

// Stretches of a palettised picture and of its 32-bit twin onto the same background draw the same pixels: a small
// picture (whose pixels the image keeps as words) and one too large to keep them, each enlarged, shrunk and
// clipped, with and without the filter.
TEST(StretchImageRows, PalettisedSourceStretchesAsItsTwin) {
    std::mt19937 random(99);
    std::vector<uint32_t> colours(200);
    for (uint32_t& c : colours)
        c = uint32_t(random());
    colours[0] = 0;
    colours[1] |= 0xFF000000;
    for (const int side : {40, 520}) {
        std::vector<uint32_t> pixels(size_t(side) * size_t(side));
        for (uint32_t& p : pixels)
            p = colours[random() % colours.size()];
        MemoryImage twin, palettised;
        twin.SetBits(pixels.data(), side, side);
        palettised.SetBits(pixels.data(), side, side);
        ASSERT_TRUE(palettised.Palletize());
        EXPECT_EQ(palettised.GetExpandedColors() != nullptr, side == 40);
        const std::vector<uint32_t> background = RandomPixels(random, size_t(kDestW) * kDestH, true);
        struct Stretch {
            Rect dest, source, clip;
        };
        const Stretch stretches[] = {
            {Rect(5, 7, 140, 80), Rect(0, 0, side, side), Rect(0, 0, kDestW, kDestH)},          // whole picture
            {Rect(-9, -4, 3 * side, 2 * side), Rect(3, 2, side / 2, side / 3), Rect(10, 5, 90, 60)}, // part, clipped
            {Rect(20, 10, 11, 9), Rect(1, side / 2, side - 2, side / 2), Rect(0, 0, kDestW, kDestH)}, // lower rows
        };
        for (const Stretch& st : stretches)
            for (const bool fast : {true, false}) {
                MemoryImage a, b;
                a.SetBits(background.data(), kDestW, kDestH);
                b.SetBits(background.data(), kDestW, kDestH);
                a.StretchBlt(&twin, st.dest, st.source, st.clip, Color::White, 0, fast);
                b.StretchBlt(&palettised, st.dest, st.source, st.clip, Color::White, 0, fast);
                ASSERT_TRUE(std::equal(a.GetBits(), a.GetBits() + a.GetPixelCount(), b.GetBits()))
                    << "side " << side << " to " << st.dest.mWidth << "x" << st.dest.mHeight << (fast ? " fast" : "");
                ASSERT_FALSE(std::equal(a.GetBits(), a.GetBits() + a.GetPixelCount(), background.begin()));
            }
    }
}

TEST(StretchImageRows, FilteredEnlargementRowsLeaveAShrink) {
    std::vector<uint32_t> dest(16, 0x12345678), source(64, 0xFF808080);
    const std::vector<uint32_t> before = dest;
    EXPECT_FALSE(
        BlendRows::FilteredEnlargeRows({dest.data(), 4, Rect(0, 0, 4, 4), source.data(), 8, 8, FRect(0, 0, 8, 8)}));
    EXPECT_EQ(dest, before);
}
