// Rotated blits of the memory images pinned pixel for pixel: a scene of many blits at random angles, places,
// colours, centres and modes, some reaching past the clip, over a background half opaque and half of any alpha,
// its pixels hashed (faster rows must leave the hash as it is); and the pixels single turns draw, against the
// span clip's rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "support/image_fixture.h"

using namespace Kavo;
using KavoTest::ImageTest;

using RotatedBlitTest = ImageTest;

namespace {

uint64_t Hash(const uint32_t* pixels, size_t count) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < count; ++i) {
        h ^= pixels[i];
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

TEST_F(RotatedBlitTest, SceneKeepsItsPixels) {
    constexpr int kWidth = 160, kHeight = 120;
    std::mt19937 random(36);
    auto any = [&](uint32_t n) { return uint32_t(random() % n); };

    std::vector<uint32_t> background(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            background[size_t(y) * kWidth + size_t(x)] = uint32_t(random()) | (x < kWidth / 2 ? 0xFF000000u : 0u);
    MemoryImage dest;
    dest.SetBits(background.data(), kWidth, kHeight);

    // A particle's alpha ramp, and sprite pixels mostly transparent or opaque.
    MemoryImage ramp, sprite;
    std::vector<uint32_t> pixels(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels[size_t(y) * 16 + size_t(x)] = uint32_t((x + y) * 8) << 24 | 0xFFC080u;
    ramp.SetBits(pixels.data(), 16, 16);
    pixels.resize(23 * 9);
    for (uint32_t& p : pixels)
        p = any(3) == 0 ? uint32_t(random()) : any(2) == 0 ? uint32_t(random()) | 0xFF000000u : 0u;
    sprite.SetBits(pixels.data(), 23, 9);

    // One draw a statement, so that the order of the draws is the same under every compiler.
    const double quarter = std::numbers::pi / 2;
    const double angles[] = {0, quarter, -quarter, 2 * quarter, 1e-6};
    for (int k = 0; k < 400; ++k) {
        MemoryImage& src = any(2) == 0 ? ramp : sprite;
        double angle = (int(any(14001)) - 7000) / 1000.0;
        if (any(5) == 0)
            angle = angles[any(5)];
        Color color = Color::White;
        if (any(3) != 0) {
            const int r = int(any(256)), g = int(any(256)), b = int(any(256));
            color = Color(r, g, b, int(any(256)));
        }
        float x = float(int(any(kWidth + 30)) - 20);
        x += float(any(4)) / 4;
        float y = float(int(any(kHeight + 30)) - 20);
        y += float(any(4)) / 4;
        const bool centred = any(2) == 0;
        float cx = float(src.mWidth / 2), cy = float(src.mHeight / 2);
        if (!centred) {
            cx = float(any(30)) - 5;
            cy = float(any(30)) - 5;
        }
        const Rect clip = any(4) == 0 ? Rect(10, 7, 120, 90) : Rect(0, 0, kWidth, kHeight);
        const int mode = any(3) == 0 ? 1 : 0;
        dest.BltRotated(&src, x, y, Rect(0, 0, src.mWidth, src.mHeight), clip, color, mode, angle, cx, cy);
    }
    int changed = 0;
    for (size_t i = 0; i < background.size(); ++i)
        changed += dest.GetBits()[i] != background[i];
    EXPECT_GT(changed, kWidth * kHeight / 2);
    EXPECT_EQ(Hash(dest.GetBits(), background.size()), 1631959520780095805ull);
}

namespace {

// One axis of the span clip as the rule's table gives it, narrowing [first, last]; false skips the row. `pad` is
// the allowance of a walk toward 0: 0x7FFF across, 0 down.
bool ClipAxis(int64_t start, int64_t step, int64_t size, int64_t pad, int64_t& first, int64_t& last) {
    const int64_t full = size * 65536;
    if (step < 0) {
        if (start < 0)
            return false;
        first = std::max(first, (full - start - 0x27FFF) / step);
        last = std::min(last, (pad - start) / step);
    } else if (step == 0) {
        return start >= 0 && start < (size - 1) * 65536;
    } else {
        if ((start >> 16) >= size - 1)
            return false;
        first = std::max(first, std::max<int64_t>(0, (65536 - start) / step));
        last = std::min(last, (full - start - 0x17FFF) / step);
    }
    return true;
}

// Which destination pixels a rotated blit draws: the area's rows, each clipped on both axes.
std::vector<bool> RuleDrawn(int destWidth, int destHeight, float x, float y, int w, int h, const Rect& clip,
                            double angle, float cx, float cy) {
    std::vector<bool> drawn(size_t(destWidth) * destHeight);
    FRect area;
    if (!MemoryImage::BltRotatedHelper(x, y, Rect(0, 0, w, h), clip, angle, cx, cy, area))
        return drawn;
    const double c = std::cos(angle), s = std::sin(angle);
    const int64_t du = int64_t(c * 65536), dv = int64_t(s * 65536);
    const int x0 = int(area.mX), y0 = int(area.mY);
    for (int i = 0; double(i) < area.mHeight; ++i) {
        const double dx = x0 - double(cx) - x, dy = y0 + i - double(cy) - y;
        const int64_t u = int64_t((cx + c * dx - s * dy) * 65536), v = int64_t((cy + s * dx + c * dy) * 65536);
        int64_t first = 0, last = int64_t(area.mWidth - 1);
        if (!ClipAxis(u, du, w, 0x7FFF, first, last) || !ClipAxis(v, dv, h, 0, first, last))
            continue;
        for (int64_t j = first; j <= last; ++j)
            drawn[size_t(y0 + i) * destWidth + size_t(x0 + j)] = true;
    }
    return drawn;
}

} // namespace

// An opaque source replaces every pixel it draws; the pixels drawn are those of the rule, at every turn: where
// the sine is below 0 the walk down the source runs toward its top edge, which keeps its last row of samples.
TEST_F(RotatedBlitTest, EveryTurnDrawsThePixelsOfTheRule) {
    constexpr int kWidth = 48, kHeight = 40, kW = 12, kH = 9;
    MemoryImage src;
    Fill(src, kW, kH, 0xFFFFFFFF);
    struct Case {
        double angle;
        float x, y;
        Rect clip;
    };
    const Case cases[] = {
        {-0.3, 20.25f, 18.5f, Rect(0, 0, kWidth, kHeight)}, {-1.0, 20, 18, Rect(0, 0, kWidth, kHeight)},
        {-2.0, 21.5f, 17.75f, Rect(0, 0, kWidth, kHeight)}, {-3.0, 20, 18, Rect(0, 0, kWidth, kHeight)},
        {4.0, 19.75f, 18.25f, Rect(0, 0, kWidth, kHeight)}, {-0.3, 20.25f, 18.5f, Rect(18, 16, 9, 7)},
        {0.3, 20.25f, 18.5f, Rect(0, 0, kWidth, kHeight)},  {2.5, 20, 18, Rect(0, 0, kWidth, kHeight)},
        {0, 20, 18, Rect(0, 0, kWidth, kHeight)},
    };
    for (const Case& c : cases) {
        MemoryImage dest;
        Fill(dest, kWidth, kHeight, 0xFF000000);
        dest.BltRotated(&src, c.x, c.y, Rect(0, 0, kW, kH), c.clip, Color::White, 0, c.angle, kW / 2.0f, kH / 2.0f);
        const std::vector<bool> expected =
            RuleDrawn(kWidth, kHeight, c.x, c.y, kW, kH, c.clip, c.angle, kW / 2.0f, kH / 2.0f);
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool drawn = Pixel(dest, x, y) != 0xFF000000u;
                count += drawn;
                EXPECT_EQ(drawn, bool(expected[size_t(y) * kWidth + size_t(x)]))
                    << "angle " << c.angle << " at " << x << "," << y;
            }
        EXPECT_GT(count, c.clip.mWidth == kWidth ? 60 : 20) << "angle " << c.angle;
    }
}

// The rotated blits read a source's corner quads once it has been drawn twice with the same pixels; every change
// of the pixels must reach the next draw as if the source were new.
TEST_F(RotatedBlitTest, DrawsTheSourcesCurrentPixels) {
    constexpr int kWidth = 64, kHeight = 48, kSrcW = 23, kSrcH = 17;
    std::mt19937 random(7);
    std::vector<uint32_t> background(size_t(kWidth) * kHeight);
    for (uint32_t& p : background)
        p = uint32_t(random()) | 0xFF000000u;
    std::vector<uint32_t> pixels(size_t(kSrcW) * kSrcH);
    for (uint32_t& p : pixels)
        p = random() % 3 == 0 ? uint32_t(random()) : uint32_t(random()) | 0xFF000000u;
    MemoryImage src;
    src.SetBits(pixels.data(), kSrcW, kSrcH);

    // The source drawn at a few turns and tints onto the background, against a copy of its pixels drawn the same.
    auto expectSameAsFresh = [&](const char* after) {
        MemoryImage fresh;
        fresh.SetBits(src.GetBits(), kSrcW, kSrcH);
        for (const Color& color : {Color::White, Color(200, 120, 40, 180)})
            for (const double angle : {0.3, 2.2, -1.1}) {
                MemoryImage ours, theirs;
                ours.SetBits(background.data(), kWidth, kHeight);
                theirs.SetBits(background.data(), kWidth, kHeight);
                const Rect clip(0, 0, kWidth, kHeight), whole(0, 0, kSrcW, kSrcH);
                ours.BltRotated(&src, 20.5f, 14, whole, clip, color, 0, angle, 11, 8);
                theirs.BltRotated(&fresh, 20.5f, 14, whole, clip, color, 0, angle, 11, 8);
                ASSERT_TRUE(std::equal(ours.GetBits(), ours.GetBits() + background.size(), theirs.GetBits()))
                    << after << ", angle " << angle;
            }
    };
    expectSameAsFresh("first draws");
    src.FillRect(Rect(4, 3, 9, 7), Color(10, 250, 90, 255), 0);
    expectSameAsFresh("a fill");
    src.GetBits()[5 * kSrcW + 6] = 0x80FF0000u;
    src.BitsChanged();
    expectSameAsFresh("a pixel written");
    std::reverse(pixels.begin(), pixels.end());
    src.SetBits(pixels.data(), kSrcW, kSrcH);
    expectSameAsFresh("new bits");
}

// Corner quads are made when asked a second time for the same pixels, and only for 32-bit images of a bounded
// size.
TEST_F(RotatedBlitTest, CornerQuadsComeOnTheSecondAsk) {
    MemoryImage image;
    Fill(image, 8, 8, 0xFF102030u);
    EXPECT_EQ(image.GetBilinearQuads(), nullptr);
    const uint32_t* quads = image.GetBilinearQuads();
    ASSERT_NE(quads, nullptr);
    EXPECT_EQ(image.GetBilinearQuads(), quads);
    image.BitsChanged();
    EXPECT_EQ(image.GetBilinearQuads(), nullptr);
    EXPECT_NE(image.GetBilinearQuads(), nullptr);

    MemoryImage palettised;
    Fill(palettised, 8, 8, 0xFF102030u);
    ASSERT_TRUE(palettised.Palletize());
    MemoryImage large;
    Fill(large, 513, 512, 0xFF102030u);
    ASSERT_GT(large.GetPixelCount(), MemoryImage::kMaxBilinearQuadPixels);
    for (MemoryImage* none : {&palettised, &large}) {
        EXPECT_EQ(none->GetBilinearQuads(), nullptr);
        EXPECT_EQ(none->GetBilinearQuads(), nullptr);
    }
}
