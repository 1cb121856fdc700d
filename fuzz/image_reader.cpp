// Feeds arbitrary bytes to one image reader, chosen by the first byte:
// 0 TGA, 1 PNG, 2 JPEG, 3 GIF, 4 JPEG 2000.
#include "kavo/imagelib/image_lib.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    ImageLib::MemorySource source(data + 1, size - 1);
    std::unique_ptr<ImageLib::Image> image;
    switch (data[0] % 5) {
    case 0: image = ImageLib::ReadTGAImage(source); break;
    case 1: image = ImageLib::ReadPNGImage(source); break;
    case 2: image = ImageLib::ReadJPEGImage(source); break;
    case 3: image = ImageLib::ReadGIFImage(source); break;
    default: image = ImageLib::ReadJ2KImage(source); break;
    }
    // Touch every pixel so that a short buffer shows.
    if (image) {
        uint32_t sum = 0;
        for (size_t i = 0, n = size_t(image->mWidth) * image->mHeight; i < n; ++i)
            sum += image->GetBits()[i];
        volatile uint32_t sink = sum;
        (void)sink;
    }
    return 0;
}
