/*
 * Checks that a kept piece of the screen surface can be put back so that the whole frame is
 * unchanged. For each surface format a display is opened and painted with a pattern, and a backing
 * then goes through save, an overdraw of the same area and restore. The full surface is compared
 * after each round, so a stray write outside the area shows up as well.
 */
#include "verdel/model/cursor_backing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kavo/display_fixture.h"
#include "kavo/graphics/graphics.h"

namespace {

// The screen surface's rows, tight.
std::vector<uint8_t> surface_bytes(Kavo::DDImage& screen) {
    EXPECT_TRUE(screen.LockSurface());
    const platform::DDSURFACEDESC& desc = screen.GetLockedSurfaceDesc();
    const size_t row = size_t(desc.dwWidth) * desc.ddpfPixelFormat.dwRGBBitCount / 8;
    std::vector<uint8_t> bytes(row * desc.dwHeight);
    // Rows are copied one by one because lPitch, the step between surface rows, can be larger than
    // a row's pixel bytes; the padding must not enter the comparison.
    for (uint32_t y = 0; y < desc.dwHeight; ++y)
        std::memcpy(bytes.data() + y * row, static_cast<const uint8_t*>(desc.lpSurface) + ptrdiff_t(y) * desc.lPitch,
                    row);
    screen.UnlockSurface();
    return bytes;
}

// Whatever is drawn over the kept area, the frame is byte for byte as before once put back: inside
// the screen, across its corner and wholly outside, in each surface format.
TEST(CursorBacking, PutsBackTheFrameUnderWhatWasDrawnOverIt) {
    const platform::PixelFormat formats[] = {platform::PixelFormat::XRGB8888, platform::PixelFormat::RGB565,
                                             platform::PixelFormat::XRGB1555};
    // Of the third area only the lower right 10 by 15 pixels lie on the screen, as it starts at
    // -10, -5.
    const Kavo::Rect areas[] = {{100, 200, 32, 32}, {790, 585, 32, 32}, {-10, -5, 20, 20}, {900, 700, 32, 32}};
    for (platform::PixelFormat format : formats) {
        KavoTest::DisplayFixture fixture(KavoTest::Desktop(format));
        ASSERT_EQ(fixture.Open(), 0);
        Kavo::DDImage& screen = *fixture.Display().GetScreenImage();
        KavoTest::DrawPattern(fixture.Display());
        const std::vector<uint8_t> frame = surface_bytes(screen);
        // One backing serves all the areas of a format, so each save must replace what the one
        // before it kept.
        tarvo::verdel::CursorBacking backing;
        for (const Kavo::Rect& area : areas) {
            SCOPED_TRACE(testing::Message() << int(format) << " at " << area.mX << ", " << area.mY);
            ASSERT_TRUE(backing.save(screen, area));
            {
                Kavo::Graphics g(&screen);
                g.SetColor(Kavo::Color(255, 0, 255));
                g.FillRect(area.mX, area.mY, area.mWidth, area.mHeight);
            }
            backing.restore(screen);
            EXPECT_EQ(surface_bytes(screen), frame);
        }
    }
}

} // namespace
