// Rotated blits of the memory images pinned pixel for pixel: a scene of many blits at random angles, places,
// colours, centres and modes, some reaching past the clip, over a background half opaque and half of any alpha.
// Its pixels are hashed; faster rows must leave the hash as it is.
#include <gtest/gtest.h>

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
    EXPECT_EQ(Hash(dest.GetBits(), background.size()), 17739862414850449835ull);
}
