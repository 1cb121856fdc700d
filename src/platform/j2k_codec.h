#pragma once
// The JPEG 2000 codec, standing in for the codec library the framework loads
// at run time: OpenJPEG decodes codestreams (".j2k") and JP2 files (".jp2"),
// told apart by their first bytes. Only resolution level 0 is decoded.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::j2k {

// The file's bytes, read through the caller's file functions.
class Stream {
public:
    virtual ~Stream() = default;
    virtual size_t Read(void* buffer, size_t count) = 0;
    virtual bool Seek(uint64_t offset) = 0;
    virtual uint64_t Size() const = 0;
};

// The version of the codec, 0xMMmmpp00 (major, minor, patch).
uint32_t Version();

struct Decoded {
    int32_t width = 0;
    int32_t height = 0;
    std::unique_ptr<uint32_t[]> pixels; // 0xFFRRGGBB, rows top to bottom
};

// Decodes the whole image; components become opaque pixels (one component
// grey, three or more red, green, blue; samples scaled to 8 bits). Images of
// more than `max_pixels` pixels are refused. False with `error` set on failure.
bool Decode(Stream& stream, int64_t max_pixels, Decoded& out, std::string& error);

} // namespace platform::j2k
