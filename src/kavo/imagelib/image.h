#pragma once
// A decoded image file: width, height and 0xAARRGGBB pixels, rows top to
// bottom without gaps. The record owns its pixels.
#include <cstdint>
#include <memory>

namespace ImageLib {

// The largest image the readers accept (4096 x 4096): a header claiming more
// is refused before any memory is taken for it.
constexpr int64_t kMaxImagePixels = int64_t(1) << 24;

class Image {
public:
    Image() = default;
    Image(int32_t width, int32_t height, std::unique_ptr<uint32_t[]> bits);
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    uint32_t* GetBits() const { return mBits.get(); }

    int32_t mWidth = 0;
    int32_t mHeight = 0;
    std::unique_ptr<uint32_t[]> mBits;
    // The bits came from AllocatePixels for this size, spare word and all.
    bool mSpareWord = false;
};

// Pixels for a width x height image, uninitialised, and one spare word past the
// last pixel, where a memory image keeps its end marker: such an image takes the
// buffer as it is instead of copying it. Null when either side is not positive
// or the image is larger than kMaxImagePixels.
std::unique_ptr<uint32_t[]> AllocatePixels(int64_t width, int64_t height);

// An image over pixels that AllocatePixels gave for its size.
std::unique_ptr<Image> MakeImage(int32_t width, int32_t height, std::unique_ptr<uint32_t[]> allocated);

} // namespace ImageLib
