#include "platform/j2k_codec.h"

#include <openjpeg.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <new>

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

// One component's sample at an image position, scaled to 8 bits.
uint32_t Sample(const opj_image_comp_t& comp, uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    const uint32_t cx = uint32_t(uint64_t(x) * comp.w / width);
    const uint32_t cy = uint32_t(uint64_t(y) * comp.h / height);
    int64_t value = comp.data[size_t(cy) * comp.w + cx];
    if (comp.sgnd)
        value += int64_t(1) << (comp.prec - 1);
    if (comp.prec > 8)
        value >>= comp.prec - 8;
    else if (comp.prec < 8)
        value = value * 255 / ((int64_t(1) << comp.prec) - 1);
    return uint32_t(value < 0 ? 0 : value > 255 ? 255 : value);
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

    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(r.codec, &parameters) || !opj_read_header(r.stream, r.codec, &r.image)) {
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
    const opj_image_comp_t* comps = r.image->comps;
    for (uint32_t y = 0; y < height; ++y) {
        uint32_t* row = pixels.get() + size_t(y) * width;
        for (uint32_t x = 0; x < width; ++x) {
            if (used == 1)
                row[x] = 0xFF000000u | Sample(comps[0], x, y, width, height) * 0x010101u;
            else
                row[x] = 0xFF000000u | Sample(comps[0], x, y, width, height) << 16 |
                         Sample(comps[1], x, y, width, height) << 8 | Sample(comps[2], x, y, width, height);
        }
    }
    out.width = int32_t(width);
    out.height = int32_t(height);
    out.pixels = std::move(pixels);
    return true;
}

} // namespace platform::j2k
