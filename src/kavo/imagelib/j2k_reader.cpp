// JPEG 2000 through the platform's codec. Images are always opaque.
#include "kavo/imagelib/image_lib.h"
#include "kavo/imagelib/image_log.h"
#include "platform/j2k_codec.h"

#include <atomic>

namespace ImageLib {

namespace {

// Oldest codec version whose decoding the reader relies on.
constexpr uint32_t kMinCodecVersion = 0x02010000;

// Only the address matters: it is the non-null handle that stands for a usable codec, and the
// value is not read.
const int kCodecToken = 0;
// Null until LoadJ2KCodec succeeds and again after FreeJ2KCodec; atomic because images may load on
// other threads meanwhile.
std::atomic<const void*> gJ2KCodec{nullptr};

// Adapts an ImageSource to the codec's stream interface. It holds a reference, so the source must
// outlive it.
class SourceStream final : public platform::j2k::Stream {
public:
    explicit SourceStream(ImageSource& source) : mSource(source) {}
    size_t Read(void* buffer, size_t count) override { return mSource.Read(buffer, count); }
    bool Seek(uint64_t offset) override { return mSource.Seek(offset); }
    uint64_t Size() const override { return mSource.Size(); }

private:
    ImageSource& mSource;
};

} // namespace

const void* LoadJ2KCodec() {
    const void* codec = platform::j2k::Version() >= kMinCodecVersion ? &kCodecToken : nullptr;
    if (codec == nullptr)
        LogRefusal("JPEG 2000", "codec too old; JPEG 2000 files will not load");
    gJ2KCodec = codec;
    return codec;
}

void FreeJ2KCodec() { gJ2KCodec = nullptr; }

std::unique_ptr<Image> ReadJ2KImage(ImageSource& source) {
    SourceStream stream(source);
    platform::j2k::Decoded decoded;
    std::string error;
    // The pixel limit goes to the codec, since the size is known here only after decoding.
    if (!platform::j2k::Decode(stream, kMaxImagePixels, decoded, error)) {
        LogRefusal("JPEG 2000", error);
        return nullptr;
    }
    // The codec supplied these pixels, so MakeImage, which expects a buffer from AllocatePixels,
    // is not used.
    return std::make_unique<Image>(decoded.width, decoded.height, std::move(decoded.pixels));
}

std::unique_ptr<Image> GetJ2KImage(const std::string& file_name) {
    // Checked before the file is opened; ReadJ2KImage does not look at the handle itself.
    if (gJ2KCodec.load() == nullptr)
        return nullptr;
    std::unique_ptr<PakSource> source = PakSource::Open(file_name);
    return source ? ReadJ2KImage(*source) : nullptr;
}

} // namespace ImageLib
