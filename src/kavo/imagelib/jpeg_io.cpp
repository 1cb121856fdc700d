// JPEG through libjpeg. Grey files give opaque grey pixels, colour files
// opaque RGB; four-component (CMYK and YCCK) files are converted to RGB.
//
// libjpeg reports errors through its error exit, which longjmps back to the
// reader or writer, so the functions that call it hold no objects with
// destructors.
#include "kavo/imagelib/image_lib.h"
#include "kavo/imagelib/image_log.h"
#include "platform/host_path.h"

#include <algorithm>
#include <cstdio>
#include <csetjmp>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace ImageLib {

namespace {

constexpr size_t kSourceBlock = 4096;

struct JPEGError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void JPEGOutputMessage(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    LogRefusal("JPEG", text);
}

[[noreturn]] void JPEGErrorExit(j_common_ptr info) {
    info->err->output_message(info);
    std::longjmp(reinterpret_cast<JPEGError*>(info->err)->jump, 1);
}

void UseJPEGErrors(JPEGError& error) {
    jpeg_std_error(&error.manager);
    error.manager.error_exit = JPEGErrorExit;
    error.manager.output_message = JPEGOutputMessage;
}

// The source manager over an image source, 4096 bytes at a time; a file that
// ends early is closed with an end-of-image marker after a warning.
struct JPEGPakSource {
    jpeg_source_mgr manager;
    ImageSource* source;
    JOCTET* buffer;
    bool start_of_file;
};

void JPEGInitSource(j_decompress_ptr info) { reinterpret_cast<JPEGPakSource*>(info->src)->start_of_file = true; }

boolean JPEGFillInputBuffer(j_decompress_ptr info) {
    auto* src = reinterpret_cast<JPEGPakSource*>(info->src);
    size_t count = src->source->Read(src->buffer, kSourceBlock);
    if (count == 0) {
        if (src->start_of_file)
            ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        count = 2;
    }
    src->manager.next_input_byte = src->buffer;
    src->manager.bytes_in_buffer = count;
    src->start_of_file = false;
    return TRUE;
}

// A skip past the buffer moves the source on instead of reading the bytes skipped, and stops at
// the end of the file: a marker claiming more than the file holds costs no more than the file.
void JPEGSkipInputData(j_decompress_ptr info, long count) {
    auto* src = reinterpret_cast<JPEGPakSource*>(info->src);
    if (count <= 0)
        return;
    if (size_t(count) > src->manager.bytes_in_buffer) {
        const uint64_t beyond = uint64_t(count) - src->manager.bytes_in_buffer;
        src->source->Seek(src->source->Tell() + std::min(beyond, src->source->Remaining()));
        src->manager.bytes_in_buffer = 0;
        return;
    }
    src->manager.next_input_byte += count;
    src->manager.bytes_in_buffer -= size_t(count);
}

void JPEGTermSource(j_decompress_ptr) {}

void UseJPEGSource(j_decompress_ptr info, ImageSource& source) {
    auto* src = static_cast<JPEGPakSource*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JPEGPakSource)));
    src->buffer = static_cast<JOCTET*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, kSourceBlock));
    src->source = &source;
    src->manager.init_source = JPEGInitSource;
    src->manager.fill_input_buffer = JPEGFillInputBuffer;
    src->manager.skip_input_data = JPEGSkipInputData;
    src->manager.resync_to_restart = jpeg_resync_to_restart;
    src->manager.term_source = JPEGTermSource;
    src->manager.bytes_in_buffer = 0;
    src->manager.next_input_byte = nullptr;
    info->src = &src->manager;
}

uint32_t ToPixel(const JSAMPLE* sample, int components, bool inverted_cmyk) {
    if (components == 1)
        return 0xFF000000u | sample[0] * 0x010101u;
    if (components == 3)
        return 0xFF000000u | sample[0] << 16 | sample[1] << 8 | sample[2];
    // Adobe writes CMYK inverted (255 is no ink); others store ink amounts.
    int c = sample[0], m = sample[1], y = sample[2], k = sample[3];
    if (!inverted_cmyk)
        c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    return 0xFF000000u | uint32_t(c * k / 255) << 16 | uint32_t(m * k / 255) << 8 | uint32_t(y * k / 255);
}

// Whether the rest of the file could hold every block the header declares: a Huffman code takes a
// bit at least, so a sequential file gives each block two bits at least (its DC difference and an
// end of block) and a progressive one a bit (its first DC scan). Without the check a few bytes
// declaring a large image have the library decode all of it from nothing. Arithmetic-coded files
// have no least size per block and are refused.
bool DataCanHold(const jpeg_decompress_struct& info, const ImageSource& source) {
    if (info.arith_code)
        return false;
    uint64_t blocks = 0;
    for (int c = 0; c < info.num_components; ++c)
        blocks += uint64_t(info.comp_info[c].width_in_blocks) * info.comp_info[c].height_in_blocks;
    const uint64_t bits = (info.src->bytes_in_buffer + source.Remaining()) * 8;
    return blocks * (info.progressive_mode ? 1 : 2) <= bits;
}

struct JPEGRead {
    jpeg_decompress_struct info;
    JPEGError error;
    uint32_t* bits = nullptr; // new[]; owned by the caller
    int width = 0;
    int height = 0;
};

bool DecodeJPEG(JPEGRead& r, ImageSource& source) {
    if (setjmp(r.error.jump))
        return false;
    jpeg_create_decompress(&r.info);
    UseJPEGSource(&r.info, source);
    jpeg_read_header(&r.info, TRUE);
    if (r.info.jpeg_color_space == JCS_CMYK || r.info.jpeg_color_space == JCS_YCCK)
        r.info.out_color_space = JCS_CMYK;
    jpeg_calc_output_dimensions(&r.info);
    if (int64_t(r.info.output_width) * r.info.output_height > kMaxImagePixels) {
        LogRefusal("JPEG", "too large");
        return false;
    }
    if (!DataCanHold(r.info, source)) {
        LogRefusal("JPEG", r.info.arith_code ? "arithmetic-coded" : "more blocks than its data can hold");
        return false;
    }
    jpeg_start_decompress(&r.info);
    const int components = r.info.output_components;
    if (components != 1 && components != 3 && components != 4) {
        LogRefusal("JPEG", "unsupported colour components");
        return false;
    }
    const bool inverted_cmyk = r.info.saw_Adobe_marker;
    r.width = int(r.info.output_width);
    r.height = int(r.info.output_height);
    r.bits = AllocatePixels(r.width, r.height).release();
    if (r.bits == nullptr) {
        LogRefusal("JPEG", "empty or too large");
        return false;
    }
    JSAMPARRAY row = (*r.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&r.info), JPOOL_IMAGE,
                                                 JDIMENSION(r.width * components), 1);
    while (r.info.output_scanline < r.info.output_height) {
        uint32_t* dest = r.bits + size_t(r.info.output_scanline) * r.width;
        if (jpeg_read_scanlines(&r.info, row, 1) != 1)
            return false;
        for (int x = 0; x < r.width; ++x)
            dest[x] = ToPixel(row[0] + x * components, components, inverted_cmyk);
    }
    jpeg_finish_decompress(&r.info);
    return true;
}

struct JPEGWrite {
    jpeg_compress_struct info;
    JPEGError error;
    JSAMPLE* row = nullptr; // new[]; owned by the caller
};

bool EncodeJPEG(JPEGWrite& w, std::FILE* file, const Image& image, int quality) {
    if (setjmp(w.error.jump))
        return false;
    jpeg_create_compress(&w.info);
    jpeg_stdio_dest(&w.info, file);
    w.info.image_width = JDIMENSION(image.mWidth);
    w.info.image_height = JDIMENSION(image.mHeight);
    w.info.input_components = 3;
    w.info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&w.info);
    jpeg_set_quality(&w.info, quality, TRUE);
    jpeg_start_compress(&w.info, TRUE);
    w.row = new (std::nothrow) JSAMPLE[size_t(image.mWidth) * 3];
    if (w.row == nullptr)
        return false;
    while (w.info.next_scanline < w.info.image_height) {
        const uint32_t* src = image.mBits.get() + size_t(w.info.next_scanline) * image.mWidth;
        for (int x = 0; x < image.mWidth; ++x) {
            w.row[x * 3] = JSAMPLE(src[x] >> 16);
            w.row[x * 3 + 1] = JSAMPLE(src[x] >> 8);
            w.row[x * 3 + 2] = JSAMPLE(src[x]);
        }
        JSAMPROW rows[1] = {w.row};
        jpeg_write_scanlines(&w.info, rows, 1);
    }
    jpeg_finish_compress(&w.info);
    return true;
}

} // namespace

std::unique_ptr<Image> ReadJPEGImage(ImageSource& source) {
    auto r = std::make_unique<JPEGRead>();
    std::memset(&r->info, 0, sizeof r->info);
    UseJPEGErrors(r->error);
    r->info.err = &r->error.manager;
    const bool ok = DecodeJPEG(*r, source);
    jpeg_destroy_decompress(&r->info);
    std::unique_ptr<uint32_t[]> bits(r->bits);
    if (!ok)
        return nullptr;
    return MakeImage(r->width, r->height, std::move(bits));
}

std::unique_ptr<Image> GetJPEGImage(const std::string& file_name) {
    std::unique_ptr<PakSource> source = PakSource::Open(file_name);
    return source ? ReadJPEGImage(*source) : nullptr;
}

bool WriteJPEGImage(const std::string& file_name, const Image& image, int quality) {
    if (image.mWidth <= 0 || image.mHeight <= 0 || !image.mBits)
        return false;
    std::FILE* file = std::fopen(platform::host_path(file_name).c_str(), "wb");
    if (file == nullptr)
        return false;
    auto w = std::make_unique<JPEGWrite>();
    std::memset(&w->info, 0, sizeof w->info);
    UseJPEGErrors(w->error);
    w->info.err = &w->error.manager;
    const bool ok = EncodeJPEG(*w, file, image, quality);
    jpeg_destroy_compress(&w->info);
    delete[] w->row;
    return std::fclose(file) == 0 && ok;
}

} // namespace ImageLib
