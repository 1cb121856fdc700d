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
    // A short pixel buffer shows at its last pixel; reading each pixel would cost more than the
    // decoding.
    if (image) {
        volatile uint32_t last = image->GetBits()[size_t(image->mWidth) * image->mHeight - 1];
        (void)last;
    }
    return 0;
}
