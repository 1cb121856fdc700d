// Uncompressed 32-bit TGA. File rows run bottom to top and are read straight
// into their image rows; the origin bit of the descriptor is not consulted.
#include "kavo/imagelib/image_lib.h"
#include "kavo/imagelib/image_log.h"

namespace ImageLib {

namespace {

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

} // namespace

std::unique_ptr<Image> ReadTGAImage(ImageSource& source) {
    uint8_t header[18];
    if (!source.ReadExact(header, sizeof header)) {
        LogRefusal("TGA", "short header");
        return nullptr;
    }
    const int id_length = header[0];
    const int colour_map_type = header[1];
    const int image_type = header[2];
    const int colour_map_length = Le16(header + 5);
    const int colour_map_entry_bits = header[7];
    const int width = Le16(header + 12);
    const int height = Le16(header + 14);
    const int depth = header[16];
    if (depth != 32) {
        LogRefusal("TGA", "not 32 bits per pixel");
        return nullptr;
    }
    if (image_type & 8) {
        LogRefusal("TGA", "run-length compressed");
        return nullptr;
    }
    // The ID field and a colour map lie between the header and the pixels.
    uint64_t offset = sizeof header + uint64_t(id_length);
    if (colour_map_type == 1)
        offset += uint64_t(colour_map_length) * ((colour_map_entry_bits + 7) / 8);
    const uint64_t pixel_bytes = uint64_t(width) * uint64_t(height) * 4;
    if (!source.Seek(offset) || source.Remaining() < pixel_bytes) {
        LogRefusal("TGA", "file shorter than its pixels");
        return nullptr;
    }
    std::unique_ptr<uint32_t[]> bits = AllocatePixels(width, height);
    if (!bits) {
        LogRefusal("TGA", "empty or too large");
        return nullptr;
    }
    for (int row = height - 1; row >= 0; --row) {
        uint8_t* dest = reinterpret_cast<uint8_t*>(bits.get() + size_t(row) * width);
        if (!source.ReadExact(dest, size_t(width) * 4)) {
            LogRefusal("TGA", "short read");
            return nullptr;
        }
    }
    return MakeImage(width, height, std::move(bits));
}

std::unique_ptr<Image> GetTGAImage(const std::string& file_name) {
    std::unique_ptr<PakSource> source = PakSource::Open(file_name);
    return source ? ReadTGAImage(*source) : nullptr;
}

} // namespace ImageLib
