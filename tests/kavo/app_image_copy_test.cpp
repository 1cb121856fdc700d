/*
 * Copies a small image in part and in whole through the application, then compares pixels and cell
 * grid counts with the source. Blue values encode each pixel's index, so a wrong offset shows up
 * as a wrong number.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "display_fixture.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/memory_image.h"

using namespace Kavo;
using KavoTest::DisplayFixture;

TEST(ImageCopy, PartCopiesTheRectangleAndTheCellGrid) {
    DisplayFixture f;
    ASSERT_EQ(f.Open(), DDInterface::RESULT_OK);
    MemoryImage source(&f.mApp);
    // Pixel i holds 16 x i in blue: drawing onto the empty copy may lose one in the blend.
    std::vector<uint32_t> pixels(4 * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | uint32_t(16 * i);
    source.SetBits(pixels.data(), 4, 3);
    source.mNumRows = 3;
    source.mNumCols = 2;

    std::unique_ptr<DDImage> part(f.mApp.CopyImagePart(&source, Rect(1, 1, 2, 2)));
    ASSERT_EQ(part->GetWidth(), 2);
    ASSERT_EQ(part->GetHeight(), 2);
    // Source indices, row x 4 + column: (1,1) gives 5, (2,1) gives 6, and the next row 9 and 10.
    const int expected[] = {5, 6, 9, 10};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(int(part->GetBits()[i] & 0xFF), 16 * expected[i], 1) << i;
    EXPECT_EQ(part->mNumRows, 3);
    EXPECT_EQ(part->mNumCols, 2);

    std::unique_ptr<DDImage> whole(f.mApp.CopyImage(&source));
    EXPECT_EQ(whole->mNumRows, 3);
    // The last pixel, 16 x 11 = 176 = 0xB0, must match exactly here.
    EXPECT_EQ(whole->GetBits()[11], 0xFF0000B0u);
}
