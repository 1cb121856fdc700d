/*
 * Tests a control that groups spots and child controls over an optional background. Its size
 * changes only when it is asked to fit the background, its drawing is compared pixel by pixel on a
 * strip four pixels wide, and its ownership of what was added is watched through weak pointers.
 */
#include "verdel/controls/controls_holder.h"

#include <gtest/gtest.h>

#include "vexlo/gui/image_spot.h"
#include "verdel/controls/hud_environment.h"
#include "vexlo/support/drawn_pixels.h"

namespace tarvo::verdel {
namespace {

constexpr uint32_t blue = 0xFF0000FFu;
constexpr uint32_t red = 0xFFFF0000u;
constexpr uint32_t green = 0xFF00FF00u;

TEST(ControlsHolderTest, KeepsItsSizeUntilFittedToABackground) {
    ControlsHolder holder;
    EXPECT_EQ(holder.dimensions(), math::Dimensions2<int>(100, 60));
    holder.fit_to_background(); // nothing to fit to
    EXPECT_EQ(holder.dimensions(), math::Dimensions2<int>(100, 60));
    const auto background = plain_picture(120, 48, blue);
    holder.set_background(background.get());
    // Setting a background does not resize the holder by itself; that takes the explicit fit
    // below.
    EXPECT_EQ(holder.dimensions(), math::Dimensions2<int>(100, 60));
    holder.fit_to_background();
    EXPECT_EQ(holder.dimensions(), math::Dimensions2<int>(120, 48));
}

// Drawing onto transparent black may round a channel down by one.
void expect_pixels(const std::vector<uint32_t>& drawn, const std::vector<uint32_t>& expected) {
    // The fatal check ends this helper before the loop could index past the shorter vector, but
    // the calling test carries on.
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t i = 0; i < drawn.size(); ++i)
        EXPECT_TRUE(same_colour(drawn[i], expected[i])) << i << ": " << std::hex << drawn[i];
}

TEST(ControlsHolderTest, DrawsTheBackgroundThenTheSpotsInOrderAndHidesTheChildrenOnly) {
    ControlsHolder holder;
    const auto background = plain_picture(4, 1, blue);
    const auto first = plain_picture(2, 1, red);
    const auto second = plain_picture(1, 1, green);
    auto spot_a = std::make_shared<vexlo::ImageSpot>();
    spot_a->set_image(first.get());
    spot_a->set_dimensions({2, 1});
    spot_a->set_position({1, 0});
    auto spot_b = std::make_shared<vexlo::ImageSpot>();
    spot_b->set_image(second.get());
    spot_b->set_dimensions({1, 1});
    // Overlaps the right half of the first spot, which covers pixels 1 and 2. Pixel 2 is green
    // only if the spots are drawn in the order they were added.
    spot_b->set_position({2, 0});
    holder.add_spot(spot_a);
    holder.add_spot(spot_b);
    auto child = std::make_shared<vexlo::Control>(holder, "");
    holder.add_control(child);

    // Spots without a background: the rest stays transparent.
    expect_pixels(drawn_pixels(holder, 4, 1), {0, red, green, 0});
    holder.set_background(background.get());
    expect_pixels(drawn_pixels(holder, 4, 1), {blue, red, green, blue});

    // Hides child controls and spots but leaves the holder visible, so the background must still
    // fill all four pixels.
    holder.set_children_visible(false);
    EXPECT_FALSE(child->is_visible());
    EXPECT_FALSE(spot_a->is_visible());
    EXPECT_TRUE(holder.is_visible());
    expect_pixels(drawn_pixels(holder, 4, 1), {blue, blue, blue, blue});
    holder.set_children_visible(true);
    EXPECT_TRUE(child->is_visible());
    expect_pixels(drawn_pixels(holder, 4, 1), {blue, red, green, blue});
}

TEST(ControlsHolderTest, KeepsItsControlsAndSpotsAliveWithIt) {
    std::weak_ptr<vexlo::Control> control;
    std::weak_ptr<vexlo::BasicSpot> spot;
    {
        ControlsHolder holder;
        auto child = std::make_shared<vexlo::Control>(holder, "");
        control = child;
        // The move gives up the test's own reference. With a copy, the local pointer would keep
        // the child alive and the check inside the block would prove nothing about the holder.
        holder.add_control(std::move(child));
        auto image = std::make_shared<vexlo::ImageSpot>();
        spot = image;
        holder.add_spot(std::move(image));
        EXPECT_FALSE(control.expired());
        EXPECT_FALSE(spot.expired());
    }
    EXPECT_TRUE(control.expired());
    EXPECT_TRUE(spot.expired());
}

} // namespace
} // namespace tarvo::verdel
