/*
 * Checks the scroll bar on its own and as part of a list box. Its size and thumb height come from
 * language properties under its path, and later changes to them reach a living bar. The list box
 * creates its bar once its lines no longer fit, and the bar then reads the properties under the
 * list's own path.
 */
#include "verdel/controls/scroll_bar_control.h"

#include <gtest/gtest.h>

#include "kavo/widgets/widget.h"
#include "verdel/controls/hud_environment.h"
#include "verdel/controls/list_box_control.h"

namespace tarvo::verdel {
namespace {

// The dimensions given here differ from the properties set in the tests, which shows that the bar
// takes its size from the properties.
const char* const skin_xml = R"(<root>
  <bar dimensions="10,50"/>
  <profiles><list_box position="10,20" dimensions="200,100"><scrollbar dimensions="16,100"/></list_box></profiles>
</root>)";

struct ScrollBarControlTest : ::testing::Test {
    ScrollBarControlTest() {
        hud.skin.add_font("root/profiles/list_box/font");
        hud.install();
    }
    HudEnvironment hud{skin_xml};
};

TEST_F(ScrollBarControlTest, TheThumbIsPlacedBelowTheUpButton) {
    HudEnvironment::set_language("root/bar", "width", "16");
    HudEnvironment::set_language("root/bar", "height", "200");
    HudEnvironment::set_language("root/bar", "thumb_height", "30");
    ScrollBarControl bar("root/bar");
    EXPECT_EQ(bar.mWidth, 16);
    EXPECT_EQ(bar.mHeight, 200);
    // Width and height differ so that their effects can be told apart: the track is 200 - 2 x 16 =
    // 168 long, while the thumb starts at 20.
    bar.mUpButton->mWidth = 16;
    bar.mUpButton->mHeight = 20;
    bar.SetMaxValue(100);
    bar.SetPageSize(20);
    bar.SetValue(40);
    EXPECT_EQ(bar.GetTrackSize(), 168);
    EXPECT_EQ(bar.GetThumbSize(), 30);
    EXPECT_EQ(bar.GetThumbPosition(), 89); // 20 + trunc(138 x 40 / 80 + 0.5)
    bar.SetValue(80);
    // The end of the range, 100 - 20 = 80, puts the thumb at 20 + (168 - 30) = 158.
    EXPECT_EQ(bar.GetThumbPosition(), 158);

    // A later change of the thumb height counts at once; -1 computes it.
    HudEnvironment::set_language("root/bar", "thumb_height", "-1");
    EXPECT_EQ(bar.GetThumbSize(), 34); // 168 x 20 / 100, rounded
    HudEnvironment::set_language("root/bar", "height", "300");
    EXPECT_EQ(bar.mHeight, 300);

    // Everything fits: the thumb stands at the start of the track.
    bar.SetMaxValue(10);
    EXPECT_EQ(bar.GetThumbPosition(), 20);
}

TEST_F(ScrollBarControlTest, APathWithoutItsPropertiesGivesAnEmptyBarAndAComputedThumb) {
    ScrollBarControl bar("root/bar");
    // Not the 10 x 50 of the skin, which this bar does not read.
    EXPECT_EQ(bar.mWidth, 0);
    EXPECT_EQ(bar.mHeight, 0);
    // Building the bar stored the defaults under its path.
    EXPECT_EQ(HudEnvironment::language_value("root/bar", "thumb_height"), "-1");
    EXPECT_EQ(HudEnvironment::language_value("root/bar", "width"), "0");
    bar.SetMaxValue(100);
    bar.SetPageSize(20);
    EXPECT_EQ(bar.GetThumbSize(), 8); // the framework's smallest thumb
}

TEST_F(ScrollBarControlTest, AListTallerThanItsBoxShowsTheGamesBar) {
    const std::string bar_path = "root/profiles/list_box/scrollbar";
    HudEnvironment::set_language(bar_path, "width", "18");
    HudEnvironment::set_language(bar_path, "height", "100");
    Kavo::Widget parent;
    ListBoxControl list(parent, "root/profiles/list_box");
    // 20-pixel lines plus 8 in a 100-pixel list: four fit.
    for (int i = 0; i < 4; ++i)
        list.add_item(L"profile");
    // 4 x 20 + 8 = 88 fits into 100; the fifth line makes it 108.
    EXPECT_EQ(list.impl().scroll_bar, nullptr);
    list.add_item(L"profile");
    auto* bar = dynamic_cast<ScrollBarControl*>(list.impl().scroll_bar.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->attached_list(), &list);
    EXPECT_EQ(bar->mWidth, 18);
    // Counted from the list's own left edge, so the list's x of 10 is not in it.
    EXPECT_EQ(bar->mX, 200 - 18);
    // The range is counted in lines, not in pixels.
    EXPECT_EQ(bar->mMaxValue, 5);
}

} // namespace
} // namespace tarvo::verdel
