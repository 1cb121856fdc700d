#include "platform/j2k_codec.h"

#include <openjpeg.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace platform::j2k {

namespace {

OPJ_SIZE_T ReadCallback(void* buffer, OPJ_SIZE_T count, void* user) {
    const size_t got = static_cast<Stream*>(user)->Read(buffer, count);
    return got == 0 ? OPJ_SIZE_T(-1) : got;
}

OPJ_OFF_T SkipCallback(OPJ_OFF_T count, void*) { return count == 0 ? 0 : -1; }

OPJ_BOOL SeekCallback(OPJ_OFF_T offset, void* user) {
    return offset >= 0 && static_cast<Stream*>(user)->Seek(uint64_t(offset)) ? OPJ_TRUE : OPJ_FALSE;
}

void CollectError(const char* message, void* user) {
    auto* error = static_cast<std::string*>(user);
    if (error->empty())
        error->assign(message, std::strcspn(message, "\n"));
}

void Ignore(const char*, void*) {}

// One component read at image positions, its samples scaled to 8 bits. Which of its columns each
// image column takes is worked out once, and not at all for a component as wide as the image.
class Plane {
public:
    Plane(const opj_image_comp_t& comp, uint32_t width, uint32_t height)
        : mComp(comp), mWidth(width), mHeight(height), mOffset(comp.sgnd ? int64_t(1) << (comp.prec - 1) : 0),
          mShift(comp.prec > 8 ? int(comp.prec) - 8 : 0), mLevels(comp.prec < 8 ? (int64_t(1) << comp.prec) - 1 : 0) {
        if (comp.w != width)
            for (uint32_t x = 0; x < width; ++x)
                mColumns.push_back(uint32_t(uint64_t(x) * comp.w / width));
    }

    // Image row `y`, one byte a pixel.
    void Row(uint32_t y, uint8_t* out) const {
        const int32_t* samples = mComp.data + size_t(uint64_t(y) * mComp.h / mHeight) * mComp.w;
        if (mColumns.empty())
            for (uint32_t x = 0; x < mWidth; ++x)
                out[x] = To8(samples[x]);
        else
            for (uint32_t x = 0; x < mWidth; ++x)
                out[x] = To8(samples[mColumns[x]]);
    }

private:
    uint8_t To8(int64_t value) const {
        value = (value + mOffset) >> mShift;
        if (mLevels != 0)
            value = value * 255 / mLevels;
        return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
    }

    const opj_image_comp_t& mComp;
    uint32_t mWidth;
    uint32_t mHeight;
    int64_t mOffset;
    int mShift;
    int64_t mLevels; // the largest sample of a component of fewer than 8 bits, else 0
    std::vector<uint32_t> mColumns;
};

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The tiles the codestream's size marker declares, found at the start of a bare codestream or of
// a JP2 file's top-level "jp2c" box; 0 when there is no size marker to read (the codec then
// reports the file).
uint64_t DeclaredTiles(Stream& stream, bool jp2) {
    uint64_t at = 0;
    uint8_t box[16];
    while (jp2) {
        if (!stream.Seek(at) || stream.Read(box, 8) != 8)
            return 0;
        uint64_t length = Be32(box), header = 8;
        if (length == 1) {
            if (stream.Read(box + 8, 8) != 8)
                return 0;
            length = uint64_t(Be32(box + 8)) << 32 | Be32(box + 12);
            header = 16;
        } else if (length == 0) {
            length = stream.Size() - at;
        }
        if (std::memcmp(box + 4, "jp2c", 4) == 0) {
            at += header;
            break;
        }
        if (length < header || length > stream.Size() - at)
            return 0;
        at += length;
    }
    // SOC, then SIZ: marker, length, capabilities, then image and tile extents and offsets.
    uint8_t siz[40];
    if (!stream.Seek(at) || stream.Read(siz, sizeof siz) != sizeof siz || siz[0] != 0xFF || siz[1] != 0x4F ||
        siz[2] != 0xFF || siz[3] != 0x51)
        return 0;
    const uint64_t width = Be32(siz + 8), height = Be32(siz + 12);
    const uint64_t tile_width = Be32(siz + 24), tile_height = Be32(siz + 28);
    const uint64_t tile_x = Be32(siz + 32), tile_y = Be32(siz + 36);
    if (tile_width == 0 || tile_height == 0 || width <= tile_x || height <= tile_y)
        return 0;
    return ((width - tile_x + tile_width - 1) / tile_width) * ((height - tile_y + tile_height - 1) / tile_height);
}

struct Resources {
    opj_stream_t* stream = nullptr;
    opj_codec_t* codec = nullptr;
    opj_image_t* image = nullptr;
    ~Resources() {
        if (image)
            opj_image_destroy(image);
        if (codec)
            opj_destroy_codec(codec);
        if (stream)
            opj_stream_destroy(stream);
    }
};

} // namespace

uint32_t Version() {
    unsigned major = 0, minor = 0, patch = 0;
    std::sscanf(opj_version(), "%u.%u.%u", &major, &minor, &patch);
    return major << 24 | minor << 16 | patch << 8;
}

bool Decode(Stream& stream, int64_t max_pixels, Decoded& out, std::string& error) {
    static const uint8_t kJP2Signature[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20};
    static const uint8_t kCodestreamSignature[] = {0xFF, 0x4F, 0xFF, 0x51};
    uint8_t head[8] = {};
    const size_t head_size = stream.Read(head, sizeof head);
    OPJ_CODEC_FORMAT format;
    if (head_size == 8 && std::memcmp(head, kJP2Signature, 8) == 0)
        format = OPJ_CODEC_JP2;
    else if (head_size >= 4 && std::memcmp(head, kCodestreamSignature, 4) == 0)
        format = OPJ_CODEC_J2K;
    else {
        error = "no JPEG 2000 signature";
        return false;
    }
    // Every tile has a tile-part: a start-of-tile marker segment and a start-of-data marker, 14
    // bytes at least. The codec sets every declared tile up while it reads the header, which for a
    // few bytes declaring tens of thousands of tiles takes a second.
    if (DeclaredTiles(stream, format == OPJ_CODEC_JP2) * 14 > stream.Size()) {
        error = "more tiles than its data can hold";
        return false;
    }
    if (!stream.Seek(0)) {
        error = "cannot seek";
        return false;
    }

    Resources r;
    // The codec's default chunk is 1 MiB of fresh memory per image: no more than the stream holds.
    const auto chunk = size_t(std::clamp<uint64_t>(stream.Size(), 4096, OPJ_J2K_STREAM_CHUNK_SIZE));
    r.stream = opj_stream_create(chunk, OPJ_TRUE);
    r.codec = opj_create_decompress(format);
    if (!r.stream || !r.codec) {
        error = "codec unavailable";
        return false;
    }
    opj_stream_set_user_data(r.stream, &stream, nullptr);
    opj_stream_set_user_data_length(r.stream, stream.Size());
    opj_stream_set_read_function(r.stream, ReadCallback);
    opj_stream_set_skip_function(r.stream, SkipCallback);
    opj_stream_set_seek_function(r.stream, SeekCallback);
    opj_set_error_handler(r.codec, CollectError, &error);
    opj_set_warning_handler(r.codec, Ignore, nullptr);
    opj_set_info_handler(r.codec, Ignore, nullptr);

    // Strict decoding refuses a stream that ends early instead of decoding the whole declared image
    // over the missing data.
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(r.codec, &parameters) || !opj_decoder_set_strict_mode(r.codec, OPJ_TRUE) ||
        !opj_read_header(r.stream, r.codec, &r.image)) {
        if (error.empty())
            error = "bad header";
        return false;
    }
    const uint32_t width = r.image->x1 - r.image->x0;
    const uint32_t height = r.image->y1 - r.image->y0;
    if (width == 0 || height == 0 || r.image->x1 < r.image->x0 || r.image->y1 < r.image->y0 ||
        int64_t(width) * height > max_pixels) {
        error = "empty or too large";
        return false;
    }
    if (r.image->numcomps == 0 || r.image->numcomps > 4) {
        error = "unsupported number of components";
        return false;
    }
    if (!opj_decode(r.codec, r.stream, r.image) || !opj_end_decompress(r.codec, r.stream)) {
        if (error.empty())
            error = "decoding failed";
        return false;
    }
    const uint32_t count = r.image->numcomps;
    const uint32_t used = count >= 3 ? 3 : 1;
    for (uint32_t c = 0; c < used; ++c) {
        const opj_image_comp_t& comp = r.image->comps[c];
        if (!comp.data || comp.w == 0 || comp.h == 0 || comp.prec == 0 || comp.prec > 31) {
            error = "unusable component";
            return false;
        }
    }
    std::unique_ptr<uint32_t[]> pixels(new (std::nothrow) uint32_t[size_t(width) * height]);
    if (!pixels) {
        error = "out of memory";
        return false;
    }
    std::vector<Plane> planes;
    for (uint32_t c = 0; c < used; ++c)
        planes.emplace_back(r.image->comps[c], width, height);
    std::vector<uint8_t> samples(size_t(width) * used);
    const uint8_t* red = samples.data();
    const uint8_t* green = used == 1 ? red : red + width;
    const uint8_t* blue = used == 1 ? red : red + 2 * size_t(width);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t c = 0; c < used; ++c)
            planes[c].Row(y, samples.data() + size_t(c) * width);
        uint32_t* row = pixels.get() + size_t(y) * width;
        for (uint32_t x = 0; x < width; ++x)
            row[x] = 0xFF000000u | uint32_t(red[x]) << 16 | uint32_t(green[x]) << 8 | blue[x];
    }
    out.width = int32_t(width);
    out.height = int32_t(height);
    out.pixels = std::move(pixels);
    return true;
}

} // namespace platform::j2k
