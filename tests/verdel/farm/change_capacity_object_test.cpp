/*
 * Checks a picture that shows how full something is, by comparing its composed pixels with
 * hand-made ones. A content image is slid down by the unfilled part of its height and multiplied
 * by the alpha of a mask that stays in place. The result lands in one image that is kept between
 * changes, and drawing puts it over an optional background. The tests build tiny images of a few
 * pixels, set a fill between 0 and 1, and read the composed or drawn bits back.
 */
#include "verdel/farm/change_capacity_object.h"

#include <gtest/gtest.h>

#include <vector>

#include "kavo/graphics/graphics.h"
#include "verdel/support/game_fixture.h"

using tarvo::verdel::ChangeCapacityObject;

namespace {

// Pixels of a picture, row by row.
Kavo::MemoryImage image_of(int width, int height, const std::vector<uint32_t>& bits) {
    Kavo::MemoryImage image;
    image.SetBits(bits.data(), width, height);
    return image;
}

// Content rows 0..3 of a 2 x 4 picture, opaque, each row its own blue.
std::vector<uint32_t> content_rows() {
    std::vector<uint32_t> bits;
    // Blue runs from 0x10 to 0x13 from top to bottom, so a pixel in the result tells which content
    // row it came from.
    for (uint32_t row = 0; row < 4; ++row)
        bits.insert(bits.end(), 2, 0xFF000010u + row);
    return bits;
}

// Returns a copy, so the result does not change when the picture is composed again.
std::vector<uint32_t> bits_of(Kavo::MemoryImage& image) {
    const uint32_t* bits = image.GetBits();
    return {bits, bits + image.GetPixelCount()};
}

using CapacityPicture = GameFixture;

} // namespace

TEST_F(CapacityPicture, TheContentSlidesDownByTheUnfilledRows) {
    Kavo::MemoryImage content = image_of(2, 4, content_rows());
    // The mask halves the alpha of its right column: 255 x 128 / 255 = 128.
    std::vector<uint32_t> mask_bits;
    for (int row = 0; row < 4; ++row)
        mask_bits.insert(mask_bits.end(), {0xFF000000u, 0x80000000u});
    Kavo::MemoryImage mask = image_of(2, 4, mask_bits);
    Kavo::MemoryImage background;
    // Content and mask are of equal size here, so the picture's size is simply theirs.
    ChangeCapacityObject picture(&background, content, mask, 4);
    EXPECT_EQ(picture.size(), (tarvo::math::Dimensions2<int>{2, 4}));

    const struct {
        float fill;
        float held;
        std::vector<uint32_t> shown;
    } cases[] = {
        {0.0f, 0.0f, std::vector<uint32_t>(8, 0)},
        {1.0f, 1.0f, {0xFF000010, 0x80000010, 0xFF000011, 0x80000011, 0xFF000012, 0x80000012, 0xFF000013, 0x80000013}},
        // 0.5 of 4 rows: the top two rows stay empty, content rows 0 and 1 below them.
        {0.5f, 0.5f, {0, 0, 0, 0, 0xFF000010, 0x80000010, 0xFF000011, 0x80000011}},
        // 0.6 x 4 = 2.4: (1 - 0.6) x 4 + 0.5 = 2.1, two rows slid.
        {0.6f, 0.6f, {0, 0, 0, 0, 0xFF000010, 0x80000010, 0xFF000011, 0x80000011}},
        {1.7f, 1.0f, {0xFF000010, 0x80000010, 0xFF000011, 0x80000011, 0xFF000012, 0x80000012, 0xFF000013, 0x80000013}},
        {-2.0f, 0.0f, std::vector<uint32_t>(8, 0)},
    };
    // One picture goes through the cases in order, so old pixels must be wiped: the half fill
    // follows the full one and still needs empty top rows. Fills outside 0 to 1 are held at the
    // nearer end, 1.7 at 1 and -2 at 0.
    for (const auto& c : cases) {
        picture.set_fill(c.fill);
        EXPECT_FLOAT_EQ(picture.fill(), c.held) << c.fill;
        EXPECT_EQ(bits_of(picture.composed()), c.shown) << c.fill;
    }
}

TEST_F(CapacityPicture, RecomposedIntoTheSameImageOnlyWhenTheFillChanges) {
    Kavo::MemoryImage content = image_of(2, 4, content_rows());
    Kavo::MemoryImage mask = image_of(2, 4, std::vector<uint32_t>(8, 0xFF000000u));
    ChangeCapacityObject picture(nullptr, content, mask, 4);
    picture.set_fill(0.5f);
    // The address and the change count are taken after the first composition, as the state to
    // compare with.
    const uint32_t* bits = picture.composed().GetBits();
    const int changes = picture.composed().GetBitsChangedCount();
    picture.set_fill(0.5f);
    // A float cannot tell 0.50000001 from 0.5, so this is the same fill again and must not touch
    // the bits.
    picture.set_fill(0.50000001f);
    EXPECT_EQ(picture.composed().GetBitsChangedCount(), changes);
    picture.set_fill(0.75f);
    EXPECT_GT(picture.composed().GetBitsChangedCount(), changes);
    // The pixels are rewritten in place, so a pointer to the composed image's bits stays good
    // across a change of fill.
    EXPECT_EQ(picture.composed().GetBits(), bits);
}

TEST_F(CapacityPicture, ContentAndMaskOfDifferentSizesComposeTheirOverlap) {
    Kavo::MemoryImage content = image_of(2, 4, content_rows());
    Kavo::MemoryImage mask = image_of(1, 3, std::vector<uint32_t>(3, 0xFF000000u));
    ChangeCapacityObject picture(nullptr, content, mask, 4);
    // The smaller width and height win: 1 of 2 columns and 3 of 4 rows. The composed image keeps
    // the content's 2 x 4 pixels, with zeros outside the overlap.
    EXPECT_EQ(picture.size(), (tarvo::math::Dimensions2<int>{1, 3}));
    picture.set_fill(1.0f);
    EXPECT_EQ(bits_of(picture.composed()),
              (std::vector<uint32_t>{0xFF000010, 0, 0xFF000011, 0, 0xFF000012, 0, 0, 0}));
}

TEST_F(CapacityPicture, DrawsTheBackgroundThenTheContentAtItsPosition) {
    Kavo::MemoryImage background = image_of(2, 4, std::vector<uint32_t>(8, 0xFF00FF00u));
    Kavo::MemoryImage content = image_of(2, 4, std::vector<uint32_t>(8, 0xFFFF0000u));
    Kavo::MemoryImage mask = image_of(2, 4, std::vector<uint32_t>(8, 0xFF000000u));
    ChangeCapacityObject picture(&background, content, mask, 4);
    picture.set_position({1, 2});
    picture.set_fill(0.5f);
    Kavo::MemoryImage target;
    target.Create(4, 6);
    // The target starts out as zeros, so a pixel the picture does not reach can be told by its
    // value.
    target.Clear();
    Kavo::Graphics g(&target);
    picture.draw(g);
    const uint32_t* bits = target.GetBits();
    const auto green = [&](int x, int y) { return (bits[y * 4 + x] >> 8) & 0xFF; };
    const auto red = [&](int x, int y) { return (bits[y * 4 + x] >> 16) & 0xFF; };
    EXPECT_EQ(bits[0], 0u); // outside the picture
    // Top half: the background alone; bottom half: the content over it.
    EXPECT_GT(green(1, 2), 0xF0u);
    EXPECT_EQ(red(1, 2), 0u);
    // Half of 4 rows leaves rows 2 and 3 to the background and gives 4 and 5 to the content. The
    // bound 0xF0 instead of 0xFF leaves room for rounding in the blending.
    EXPECT_GT(red(1, 5), 0xF0u);
    EXPECT_EQ(green(1, 5), 0u);
}
