/*
 * Checks a picture control that a cursor can hover, by feeding it cursor moves and counting the
 * coloured pixels it draws. The tests own the images and hand over raw pointers, so an image has
 * to live as long as the medal may draw it.
 */
#include "verdel/controls/medal_static_image.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "vexlo/support/drawn_pixels.h"

namespace tarvo::verdel {
namespace {

constexpr uint32_t gold = 0xFFFFD700u;
constexpr uint32_t white = 0xFFFFFFFFu;

std::unique_ptr<Kavo::MemoryImage> picture(int width, int height, uint32_t colour) {
    auto image = std::make_unique<Kavo::MemoryImage>();
    image->Create(width, height);
    std::fill_n(image->GetBits(), size_t(width) * size_t(height), colour);
    // Follows the direct write through GetBits, as after the mask edit below.
    image->BitsChanged();
    return image;
}

std::vector<uint32_t> draw(MedalStaticImage& medal) { return drawn_pixels(medal, 8, 8); }

TEST(MedalStaticImageTest, HoverFollowsTheMasksVisiblePixels) {
    MedalStaticImage medal;
    medal.set_position({10, 10});
    const auto face = picture(4, 4, gold);
    medal.set_image(face.get());
    EXPECT_EQ(medal.dimensions(), math::Dimensions2<int>(4, 4));
    // The mask: transparent at (1, 0).
    auto mask = picture(4, 4, 0xFF000000u);
    // Index 1 is y 0 x width 4 + x 1. The other mask pixels are black but opaque, so hovering at
    // (2, 0) shows that alpha decides, not colour.
    mask->GetBits()[1] = 0;
    mask->BitsChanged();
    medal.set_input_mask(mask.get());
    const auto shine = picture(4, 4, white);
    medal.set_hover_image(shine.get());

    medal.on_cursor_move(1, 0);
    EXPECT_FALSE(medal.is_hovered());
    EXPECT_EQ(count_colour(draw(medal), white), 0);
    medal.on_cursor_move(2, 0);
    EXPECT_TRUE(medal.is_hovered());
    EXPECT_EQ(count_colour(draw(medal), white), 16);
    medal.on_cursor_move(4, 0); // outside the rectangle
    EXPECT_FALSE(medal.is_hovered());
    // Hovers again first, so that the leave has a hover to clear.
    medal.on_cursor_move(0, 0);
    medal.on_cursor_leave();
    EXPECT_FALSE(medal.is_hovered());
}

TEST(MedalStaticImageTest, AHoverImageSetBeforeThePictureStillDrawsWhole) {
    MedalStaticImage medal;
    const auto shine = picture(6, 6, white);
    medal.set_hover_image(shine.get());
    EXPECT_EQ(medal.image_dimensions(), math::Dimensions2<int>(0, 0));
    // Without a picture the size is set by hand, which gives the cursor a 2 x 2 rectangle to hit.
    // The 6 x 6 hover image is not cut to it: 36 pixels are drawn.
    medal.set_dimensions({2, 2});
    medal.on_cursor_move(1, 1);
    ASSERT_TRUE(medal.is_hovered());
    EXPECT_EQ(count_colour(draw(medal), white), 36);
}

} // namespace
} // namespace tarvo::verdel
