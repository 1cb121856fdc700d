/*
 * Allocates pixel arrays within a size limit and wraps them in an Image that owns them.
 */
#include "kavo/imagelib/image.h"

#include <new>

namespace ImageLib {

Image::Image(int32_t width, int32_t height, std::unique_ptr<uint32_t[]> bits)
    : mWidth(width), mHeight(height), mBits(std::move(bits)) {}

Image::~Image() = default;

std::unique_ptr<uint32_t[]> AllocatePixels(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0 || width > kMaxImagePixels || height > kMaxImagePixels ||
        width * height > kMaxImagePixels)
        return nullptr;
    // One word beyond the pixels, which MakeImage records in mSpareWord, so its array must come
    // from here. The contents are uninitialised, and failure gives null, not an exception.
    return std::unique_ptr<uint32_t[]>(new (std::nothrow) uint32_t[size_t(width * height) + 1]);
}

std::unique_ptr<Image> MakeImage(int32_t width, int32_t height, std::unique_ptr<uint32_t[]> allocated) {
    auto image = std::make_unique<Image>(width, height, std::move(allocated));
    image->mSpareWord = true;
    return image;
}

} // namespace ImageLib
