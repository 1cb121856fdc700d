// Presenting into a real window on an X display of the test's own, where Mesa's OpenGL rasterizes
// on the processor: the 2D frames then go through SDL's software renderer, copied only where they
// changed, and what the window shows is the frame presented whole.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/video/render_adapter.h"
#include "platform/window.h"
#include "support/virtual_display.h"

using namespace platform;

namespace {

constexpr int kSize = 64;

// The window's picture as the software renderer shows it, 0xRRGGBB words.
std::vector<uint32_t> Shown(Window& window) {
    std::vector<uint32_t> pixels(kSize * kSize);
    EXPECT_EQ(SDL_RenderReadPixels(window.renderer(), nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), kSize * 4), 0)
        << SDL_GetError();
    for (uint32_t& pixel : pixels)
        pixel &= 0xFFFFFFu;
    return pixels;
}

} // namespace

TEST(WindowPresent, TwoDFramesGoInMemoryOnlyWhereTheyChangedAndShowTheWholeFrame) {
    VirtualDisplay display;
    if (!display.ready())
        GTEST_SKIP() << "no X display: " << display.error();
    Window window("2D", kSize, kSize, false);
    ASSERT_FALSE(window.headless());
    window.present_in_memory(true);
    ASSERT_TRUE(window.presents_in_memory()) << DescribeRenderAdapter(&window).description;
    EXPECT_EQ(DescribeRenderAdapter(&window).description, "SDL software renderer");

    std::vector<uint32_t> frame(kSize * kSize);
    for (int i = 0; i < kSize * kSize; ++i)
        frame[size_t(i)] = uint32_t(i) * 2654435761u & 0xFFFFFFu;
    const auto* bytes = reinterpret_cast<const uint8_t*>(frame.data());
    window.present_held(bytes, kSize * 4, PixelFormat::XRGB8888, kSize, kSize);
    EXPECT_TRUE(window.last_present_whole());
    EXPECT_EQ(Shown(window), frame);

    // Two changed parts, one at a corner; the rest, presented again, is not copied.
    for (int y = 10; y < 20; ++y)
        for (int x = 5; x < 30; ++x)
            frame[size_t(y * kSize + x)] = 0x00FF00u;
    frame[kSize * kSize - 1] = 0xFF0000u;
    const std::vector<RECT> parts{{5, 10, 30, 20}, {kSize - 1, kSize - 1, kSize, kSize}};
    window.present_held(bytes, kSize * 4, PixelFormat::XRGB8888, kSize, kSize, &parts);
    EXPECT_FALSE(window.last_present_whole());
    EXPECT_EQ(Shown(window), frame);
    const std::vector<RECT> none;
    window.present_held(bytes, kSize * 4, PixelFormat::XRGB8888, kSize, kSize, &none);
    EXPECT_EQ(Shown(window), frame);

    // Other bytes are new to the window, whatever parts come with them.
    std::vector<uint32_t> other(kSize * kSize, 0x123456u);
    window.present_held(reinterpret_cast<const uint8_t*>(other.data()), kSize * 4, PixelFormat::XRGB8888, kSize, kSize,
                        &parts);
    EXPECT_TRUE(window.last_present_whole());
    EXPECT_EQ(Shown(window), other);

    // The 3D path gets the accelerated renderer back; a full-screen window, which scales its
    // frames, keeps it.
    window.present_in_memory(false);
    EXPECT_FALSE(window.presents_in_memory());
    EXPECT_NE(DescribeRenderAdapter(&window).description.find("llvmpipe"), std::string::npos);
    Window full("full", kSize, kSize, true);
    full.present_in_memory(true);
    EXPECT_FALSE(full.presents_in_memory());
}
