/*
 * Checks the arithmetic that fits a picture into a frame, then the two ways to get an image of the
 * screen. The capture and render tests run inside a GuiTestApp, whose mWidth and mHeight are the
 * only size accepted or produced.
 */
#include "vexlo/app/screen_capture.h"

#include <exception>
#include <string>

#include <gtest/gtest.h>

#include "kavo/graphics/memory_image.h"
#include "vexlo/support/gui_test_app.h"

namespace tarvo::vexlo {
namespace {

TEST(FitSize, ScalesIntoTheFrameKeepingProportionsAndCentres) {
    struct Case {
        math::Dimensions2<int> frame, size, fitted;
        math::Vector2<int> offset;
    };
    // The smaller of the two side ratios is the scale: 400 x 400 in 200 x 100 takes 100/400,
    // giving 100 x 100 with (200 - 100) / 2 = 50 left over on each side. For 2 x 1 in 99 x 100 the
    // height 49.5 is rounded to 50.
    const Case cases[] = {
        {{200, 100}, {400, 400}, {100, 100}, {50, 0}},
        {{100, 100}, {50, 25}, {100, 50}, {0, 25}},
        {{100, 100}, {30, 30}, {100, 100}, {0, 0}},
        {{99, 100}, {2, 1}, {99, 50}, {0, 25}},
        // Empty sizes: 0 x 0 has no scale and stays, centred; one empty side scales the other.
        {{100, 60}, {0, 0}, {0, 0}, {50, 30}},
        {{100, 60}, {0, 30}, {0, 60}, {50, 0}},
        {{100, 60}, {50, 0}, {100, 0}, {0, 30}},
        // A scale past the int range stops at its end.
        {{2147483647, 2147483647}, {1, 1}, {2147483647, 2147483647}, {0, 0}},
    };
    for (const Case& c : cases) {
        // A copy, since fit_size overwrites its argument with the fitted size and returns the
        // offset.
        math::Dimensions2<int> size = c.size;
        EXPECT_EQ(fit_size(c.frame, size), c.offset);
        EXPECT_EQ(size, c.fitted);
    }
}

TEST(CaptureScreen, AnImageOfAnotherSizeIsRefusedAndLeftAlone) {
    GuiTestApp app;
    Kavo::MemoryImage target;
    target.Create(app.mWidth - 1, app.mHeight);
    target.Clear();
    // A marker pixel, to show later that the refusal came before any drawing.
    target.GetBits()[0] = 0xFF123456u;
    try {
        capture_screen(target);
        FAIL();
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()), "Attempt to capture the screen in the invalid size of the image");
    }
    EXPECT_EQ(target.GetBits()[0], 0xFF123456u);
    EXPECT_EQ(target.GetWidth(), app.mWidth - 1);
}

TEST(RenderScreenImage, IsTheApplicationSizeAndTransparentWithoutWidgets) {
    GuiTestApp app;
    const auto image = render_screen_image();
    EXPECT_EQ(image->GetWidth(), app.mWidth);
    EXPECT_EQ(image->GetHeight(), app.mHeight);
    EXPECT_EQ(image->GetBits()[0], 0u);
}

} // namespace
} // namespace tarvo::vexlo
