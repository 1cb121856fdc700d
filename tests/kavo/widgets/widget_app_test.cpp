#include <gtest/gtest.h>

#include <vector>

#include "kavo/graphics/graphics.h"
#include "kavo/widgets/widget.h"
#include "kavo/widgets/widget_manager.h"
#include "kavo/support/image_fixture.h"

// Widget operations that reach an application: drawing into its images and its cursor.
namespace KavoTest {
namespace {

using WidgetAppTest = ImageTest;

// A strip of the ten digits, each 2 pixels wide and 1 high, digit d painted 0xFF0000dd; the number
// drawn from it shows each digit's colour in its cell and leaves the spacing untouched.
TEST_F(WidgetAppTest, NumberFromStripDrawsEachDigitInItsCell) {
    Kavo::MemoryImage strip;
    std::vector<uint32_t> digits;
    for (uint32_t d = 0; d < 10; ++d)
        digits.insert(digits.end(), 2, 0xFF000000u | d);
    strip.SetBits(digits.data(), 20, 1);
    Kavo::MemoryImage dest;
    Fill(dest, 12, 1, 0xFFFFFFFFu);

    Kavo::Widget widget;
    Kavo::Graphics g(&dest);
    EXPECT_EQ(widget.WriteNumberFromStrip(g, 305, 1, 0, &strip, 1), 3);
    const uint32_t expected[] = {0xFFFFFFFF, 0xFF000003, 0xFF000003, 0xFFFFFFFF, 0xFF000000, 0xFF000000,
                                 0xFFFFFFFF, 0xFF000005, 0xFF000005, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(Pixel(dest, x, 0), expected[x]) << x;
}

// A widget with the finger flag asks the application for the hand while the mouse is over it.
TEST_F(WidgetAppTest, FingerWidgetSwitchesTheApplicationCursor) {
    Kavo::WidgetManager& manager = *mApp.mWidgetManager;
    Kavo::Widget link;
    link.Resize(10, 10, 50, 20);
    link.mDoFinger = true;
    manager.AddWidget(&link);
    manager.MouseMove(20, 20);
    EXPECT_EQ(mApp.GetCursor(), 1);
    manager.MouseMove(200, 200);
    EXPECT_EQ(mApp.GetCursor(), 0);
    manager.RemoveWidget(&link);
}

} // namespace
} // namespace KavoTest
