#pragma once
// Small image files made in memory for the reader tests: PNG and JPEG through
// their libraries, GIF and TGA byte by byte.
#include <png.h>
#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace image_files {

struct PngLayout {
    int width = 0;
    int height = 0;
    int colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
    int bit_depth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    std::vector<uint8_t> trns;    // palette alphas
    std::vector<uint8_t> samples; // packed rows as the format stores them
};

inline void AppendPng(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

inline std::string Png(const PngLayout& layout) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendPng, nullptr);
    png_set_IHDR(png, info, layout.width, layout.height, layout.bit_depth, layout.colour_type,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty())
        png_set_PLTE(png, info, layout.palette.data(), int(layout.palette.size()));
    if (!layout.trns.empty())
        png_set_tRNS(png, info, layout.trns.data(), int(layout.trns.size()), nullptr);
    png_write_info(png, info);
    const size_t row_bytes = layout.samples.size() / layout.height;
    std::vector<png_bytep> rows;
    for (int y = 0; y < layout.height; ++y)
        rows.push_back(const_cast<png_bytep>(layout.samples.data()) + y * row_bytes);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A JPEG of `components` samples per pixel in the given colour space.
inline std::string Jpeg(int width, int height, int components, J_COLOR_SPACE space, const std::vector<uint8_t>& samples,
                        int quality = 100) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPLE*>(samples.data()) + info.next_scanline * width * components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

inline void Le16(std::string& out, int v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

// A GIF whose image is written as literal LZW codes (no string compression).
struct GifLayout {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> colours; // 0xRRGGBB, a power of two entries (2..256)
    int transparent = -1;
    bool interlaced = false;
    std::vector<uint8_t> indices; // rows top to bottom
    int min_code_size = 0;        // 0: from the table size
    // Index 0 everywhere, coded as densely as LZW can (indices ignored): after the first code each
    // code is the entry being made, one pixel longer than the one before, with no end code.
    bool densest = false;
    // Codes taken with a full table before the encoder clears it (a deferred clear); 0 clears
    // before the table is full.
    int full_table_codes = 0;
};

inline std::string Gif(const GifLayout& layout) {
    int bits = 1;
    while ((2 << (bits - 1)) < int(layout.colours.size()))
        ++bits;
    std::string out = "GIF89a";
    Le16(out, layout.width);
    Le16(out, layout.height);
    out += char(0x80 | (bits - 1));
    out += '\0';
    out += '\0';
    for (uint32_t c : layout.colours) {
        out += char(c >> 16);
        out += char(c >> 8);
        out += char(c);
    }
    if (layout.transparent >= 0) {
        out += "\x21\xF9\x04\x01";
        Le16(out, 0);
        out += char(layout.transparent);
        out += '\0';
    }
    out += "\x21\xFE\x03hi!";
    out += '\0';
    out += ',';
    Le16(out, 0);
    Le16(out, 0);
    Le16(out, layout.width);
    Le16(out, layout.height);
    out += char(layout.interlaced ? 0x40 : 0);

    const int m = layout.min_code_size ? layout.min_code_size : (bits < 2 ? 2 : bits);
    out += char(m);
    // The pixels in file order; the densest coding takes none.
    std::vector<uint8_t> order;
    const int rows = layout.densest ? 0 : layout.height;
    auto add_row = [&](int y) {
        order.insert(order.end(), layout.indices.begin() + y * layout.width,
                     layout.indices.begin() + (y + 1) * layout.width);
    };
    if (layout.interlaced) {
        const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int p = 0; p < 4; ++p)
            for (int y = start[p]; y < rows; y += step[p])
                add_row(y);
    } else {
        for (int y = 0; y < rows; ++y)
            add_row(y);
    }
    std::string data;
    uint32_t acc = 0;
    int held = 0;
    int width = m + 1;
    const int clear = 1 << m;
    int next = clear + 2;
    bool first = true;
    int full_codes = 0;
    auto emit = [&](int code) {
        acc |= uint32_t(code) << held;
        held += width;
        while (held >= 8) {
            data += char(acc & 0xFF);
            acc >>= 8;
            held -= 8;
        }
    };
    if (layout.densest) {
        emit(0);
        for (int pixels = 1, length = 1; pixels < layout.width * layout.height; pixels += ++length) {
            emit(next++);
            if ((next & ((1 << width) - 1)) == 0 && next < 4096)
                ++width;
        }
    } else {
        emit(clear);
    }
    for (uint8_t index : order) {
        emit(index);
        // Mirror the decoder's table so the code width stays in step.
        if (!first && next < 4096) {
            ++next;
            if ((next & ((1 << width) - 1)) == 0 && next < 4096)
                ++width;
        }
        first = false;
        if (layout.full_table_codes > 0 ? next >= 4096 && ++full_codes >= layout.full_table_codes : next >= 4000) {
            emit(clear);
            width = m + 1;
            next = clear + 2;
            first = true;
            full_codes = 0;
        }
    }
    if (!layout.densest)
        emit(clear + 1);
    if (held > 0)
        data += char(acc & 0xFF);
    for (size_t i = 0; i < data.size(); i += 255) {
        const size_t n = std::min<size_t>(255, data.size() - i);
        out += char(n);
        out += data.substr(i, n);
    }
    out += '\0';
    out += ';';
    return out;
}

// An uncompressed TGA with an ID field and a colour map before its pixels;
// `bottom_up_pixels` are 0xAARRGGBB values, the bottom row first.
inline std::string Tga(int width, int height, int depth, const std::vector<uint32_t>& bottom_up_pixels) {
    std::string out;
    out += char(3);  // ID length
    out += char(1);  // colour map present
    out += char(2);  // uncompressed true colour
    Le16(out, 0);    // first entry
    Le16(out, 2);    // two entries
    out += char(24); // of 3 bytes
    Le16(out, 0);
    Le16(out, 0);
    Le16(out, width);
    Le16(out, height);
    out += char(depth);
    out += char(0x28); // top-down origin bit: not consulted
    out += "abc";
    out += std::string(6, '\x7F');
    for (uint32_t p : bottom_up_pixels)
        for (int i = 0; i < 4; ++i)
            out += char(p >> (8 * i));
    return out;
}

} // namespace image_files
