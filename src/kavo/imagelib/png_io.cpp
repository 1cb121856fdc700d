// PNG through libpng. Every kind of PNG arrives as 8-bit blue, green, red,
// alpha rows decoded straight into the image: palettes and grey expanded,
// transparency chunks turned into alpha, 16-bit channels stripped to 8, and
// interlaced files put together pass by pass.
//
// libpng reports errors by longjmp, so the functions that call it hold no
// objects with destructors.
#include "kavo/imagelib/image_lib.h"
#include "kavo/imagelib/image_log.h"
#include "platform/host_path.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <new>

namespace ImageLib {

namespace {

// libpng has no notion of a partial read, so a short one becomes an error; png_error does not
// return, and control lands in DecodePNG's setjmp.
void PNGReadCallback(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<ImageSource*>(png_get_io_ptr(png));
    if (source->Read(data, length) != length)
        png_error(png, "Read Error");
}

// Serves reading and writing alike. libpng requires that an error handler never return, so after
// logging it jumps to the setjmp of DecodePNG or EncodePNG.
void PNGError(png_structp png, png_const_charp message) {
    LogRefusal("PNG", message);
    png_longjmp(png, 1);
}

// Warnings are dropped, because libpng carries on after them and the file is not refused.
void PNGWarning(png_structp, png_const_charp) {}

// Lives in ReadPNGImage's frame, outside the function that calls setjmp, so the pointers stored
// here are still valid after a longjmp and can be freed.
struct PNGRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    uint32_t* bits = nullptr; // new[]; owned by the caller
    png_uint_32 width = 0;
    png_uint_32 height = 0;
};

bool DecodePNG(PNGRead& r) {
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    png_read_info(r.png, r.info);
    int depth, colour_type, interlace;
    png_get_IHDR(r.png, r.info, &r.width, &r.height, &depth, &colour_type, &interlace, nullptr, nullptr);
    // Tested in 64 bits before any pixels are allocated: 65536 x 65536 would wrap to 0 in 32 bits
    // and pass.
    if (int64_t(r.width) * r.height > kMaxImagePixels) {
        LogRefusal("PNG", "too large");
        return false;
    }
    // Turns palettes into RGB, grey below 8 bits into 8 bits, and a tRNS chunk into an alpha
    // channel.
    png_set_expand(r.png);
    png_set_strip_16(r.png);
    // An opaque alpha byte is added only where neither the file's colour type nor a tRNS chunk
    // supplies one, so every row ends up with four channels.
    if (!(colour_type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(r.png, r.info, PNG_INFO_tRNS))
        png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
    png_set_gray_to_rgb(r.png);
    // Blue first and alpha last in memory reads as 0xAARRGGBB in a little-endian word.
    png_set_bgr(r.png);
    // Must come before png_read_update_info. It returns 7 for an interlaced file and 1 otherwise.
    const int passes = png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    // png_read_row writes this many bytes without knowing the buffer's size, so a row must be
    // exactly four bytes per pixel: 400 for a width of 100.
    if (png_get_rowbytes(r.png, r.info) != size_t(r.width) * 4) {
        LogRefusal("PNG", "unexpected row layout");
        return false;
    }
    // Released into the struct at once, since a longjmp would skip the destructor of a local
    // unique_ptr.
    r.bits = AllocatePixels(r.width, r.height).release();
    if (r.bits == nullptr) {
        LogRefusal("PNG", "empty or too large");
        return false;
    }
    // Every pass goes over all rows of the same buffer, because libpng adds each pass's pixels to
    // those left by earlier ones.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < r.height; ++y)
            png_read_row(r.png, reinterpret_cast<png_bytep>(r.bits + size_t(y) * r.width), nullptr);
    // Reads on to the end chunk; an error here still refuses the image, though its pixels are
    // complete.
    png_read_end(r.png, nullptr);
    return true;
}

bool EncodePNG(png_structp png, png_infop info, std::FILE* file, const Image& image) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_color_8 significant{};
    significant.red = significant.green = significant.blue = significant.alpha = 8;
    png_set_sBIT(png, info, &significant);
    // The image's words lie in memory as blue, green, red, alpha, so libpng swaps them into the
    // file's RGBA order.
    png_set_bgr(png);
    png_set_IHDR(png, info, png_uint_32(image.mWidth), png_uint_32(image.mHeight), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.mHeight; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(image.mBits.get() + size_t(y) * image.mWidth));
    png_write_end(png, info);
    return true;
}

} // namespace

std::unique_ptr<Image> ReadPNGImage(ImageSource& source) {
    PNGRead r;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGError, PNGWarning);
    if (r.png == nullptr)
        return nullptr;
    r.info = png_create_info_struct(r.png);
    if (r.info == nullptr) {
        png_destroy_read_struct(&r.png, nullptr, nullptr);
        return nullptr;
    }
    png_set_read_fn(r.png, &source, PNGReadCallback);
#ifdef PNG_IGNORE_ADLER32
    // Each compressed chunk's CRC already guards the same bytes; the stream's second checksum
    // cost a tenth of the decoding.
    png_set_option(r.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    const bool ok = DecodePNG(r);
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    // Takes ownership before the result is tested, so a decode that failed halfway frees its
    // pixels too.
    std::unique_ptr<uint32_t[]> bits(r.bits);
    if (!ok)
        return nullptr;
    return MakeImage(int32_t(r.width), int32_t(r.height), std::move(bits));
}

std::unique_ptr<Image> GetPNGImage(const std::string& file_name) {
    std::unique_ptr<PakSource> source = PakSource::Open(file_name);
    return source ? ReadPNGImage(*source) : nullptr;
}

bool WritePNGImage(const std::string& file_name, const Image& image) {
    if (image.mWidth <= 0 || image.mHeight <= 0 || !image.mBits)
        return false;
    std::FILE* file = std::fopen(platform::host_path(file_name).c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGError, PNGWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool ok = info != nullptr && EncodePNG(png, info, file, image);
    if (png != nullptr)
        png_destroy_write_struct(&png, info ? &info : nullptr);
    // fclose comes first so that the file is closed even after a failed encode; its own failure,
    // such as a last flush to a full disk, also makes the result false.
    return std::fclose(file) == 0 && ok;
}

} // namespace ImageLib
