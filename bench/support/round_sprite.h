#pragma once
// The sprite and screen size the surface benchmarks share.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

constexpr int kScreenW = 800;
constexpr int kScreenH = 600;
constexpr int kSprite = 64;

// A round kSprite x kSprite sprite: opaque core, anti-aliased rim, transparent corners.
inline std::vector<uint32_t> SpritePixels() {
    std::vector<uint32_t> pixels(size_t(kSprite) * kSprite);
    const double c = (kSprite - 1) / 2.0, r = kSprite / 2.0 - 2;
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            const double cover = std::clamp(r - std::hypot(x - c, y - c) + 0.5, 0.0, 1.0);
            pixels[size_t(y) * kSprite + size_t(x)] = uint32_t(cover * 255) << 24 | 0x3080C0u;
        }
    return pixels;
}

// The pixels with their colour multiplied by their alpha, as pixman takes them.
inline void Premultiply(std::vector<uint32_t>& pixels) {
    for (uint32_t& p : pixels) {
        const uint32_t a = p >> 24;
        auto ch = [&](int shift) { return (((p >> shift) & 0xFF) * a / 255) << shift; };
        p = (a << 24) | ch(16) | ch(8) | ch(0);
    }
}

} // namespace bench
