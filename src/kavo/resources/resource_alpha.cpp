// Separate alpha images and alpha grids of image resources.
#include "kavo/common.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/imagelib/image_lib.h"
#include "kavo/resources/resource_manager.h"

namespace Kavo {

// Replaces the alpha of each pixel with the low byte of the mask pixel at the same place and keeps
// the colour: 0x00123456 under a mask pixel 0xFF808080 becomes 0x80123456. A mask that is missing
// or of another size fails before any pixel is written.
bool ResourceManager::LoadAlphaImage(MemoryImage* image, ImageRes* res) {
    std::unique_ptr<ImageLib::Image> alpha = ImageLib::GetImage(res->mAlphaImage, true);
    if (!alpha)
        return Fail(StrFormat("Failed to load image: %s", res->mAlphaImage.c_str()));
    if (alpha->mWidth != image->mWidth || alpha->mHeight != image->mHeight)
        return Fail(
            StrFormat("AlphaImage size mismatch between %s and %s", res->mPath.c_str(), res->mAlphaImage.c_str()));
    uint32_t* bits = image->GetBits();
    const uint32_t* alpha_bits = alpha->GetBits();
    const size_t count = size_t(image->mWidth) * image->mHeight;
    for (size_t i = 0; i < count; ++i)
        bits[i] = (bits[i] & 0x00FFFFFF) | alpha_bits[i] << 24;
    image->BitsChanged();
    return true;
}

// Stamps one cel-sized mask onto each cel of the image. The cel size is a whole-number division,
// so a 103 x 40 image of 4 columns and 2 rows needs a 25 x 20 mask, and its last 3 pixel columns
// keep the alpha they had.
bool ResourceManager::LoadAlphaGridImage(MemoryImage* image, ImageRes* res) {
    std::unique_ptr<ImageLib::Image> grid = ImageLib::GetImage(res->mAlphaGridImage, true);
    if (!grid)
        return Fail(StrFormat("Failed to load image: %s", res->mAlphaGridImage.c_str()));
    // A grid of no rows or columns has no cel to fit.
    const int cel_width = res->mCols > 0 ? image->mWidth / res->mCols : 0;
    const int cel_height = res->mRows > 0 ? image->mHeight / res->mRows : 0;
    if (cel_width == 0 || cel_height == 0 || grid->mWidth != cel_width || grid->mHeight != cel_height)
        return Fail(StrFormat("GridAlphaImage size mismatch between %s and %s", res->mPath.c_str(),
                              res->mAlphaGridImage.c_str()));
    uint32_t* bits = image->GetBits();
    const uint32_t* grid_bits = grid->GetBits();
    for (int row = 0; row < res->mRows; ++row)
        for (int col = 0; col < res->mCols; ++col)
            for (int y = 0; y < cel_height; ++y) {
                // Lines step by the full image width, not the cel width. In a 100-wide image with
                // 25 x 20 cels, row 1, column 2, y 3 starts at (20 + 3) * 100 + 50 = 2350.
                uint32_t* dest = bits + size_t(row * cel_height + y) * image->mWidth + size_t(col) * cel_width;
                const uint32_t* src = grid_bits + size_t(y) * cel_width;
                for (int x = 0; x < cel_width; ++x)
                    dest[x] = (dest[x] & 0x00FFFFFF) | src[x] << 24;
            }
    image->BitsChanged();
    return true;
}

} // namespace Kavo
