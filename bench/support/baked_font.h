/*
 * Renders the printable ASCII glyphs of one face into a sheet image, writes the sheet and a text
 * descriptor to a temporary folder, and loads them back as an image font. Everything happens in
 * the constructor, and a null font afterwards means that the face could not be opened. The folder
 * lasts as long as the object, and the destructor removes it.
 */
#pragma once
// A bitmap font baked for benchmarks from DejaVu Sans: ASCII printable glyphs
// in a sheet and descriptor in a temporary folder, the way the font baker lays
// them out (one row per glyph band, white with the coverage in alpha).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/image_font.h"
#include "kavo/imagelib/image_lib.h"
#include "platform/fonts/face_renderer.h"

namespace bench {

inline const char* const kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kPixels = 16;

// The app is declared before the font because the font is constructed with a pointer to it and
// must go first.
struct BakedFont {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("baked_font_" + std::to_string(::getpid()));
    Kavo::KavoAppBase app;
    std::unique_ptr<Kavo::ImageFont> font;

    BakedFont() {
        std::filesystem::create_directories(folder);
        auto face = platform::fonts::FaceRenderer::open_file(kFace, kPixels);
        if (!face)
            return;
        // Cells are 32 pixels square, so the sheet is 512 x 192. Its 16 x 6 = 96 cells hold the 95
        // characters from 0x20 to 0x7E.
        constexpr int kCell = kPixels * 2;
        ImageLib::Image sheet(kCell * 16, kCell * 6, ImageLib::AllocatePixels(kCell * 16, kCell * 6));
        // Every pixel starts white with zero alpha; drawing a glyph changes only the alpha.
        std::fill_n(sheet.GetBits(), size_t(sheet.mWidth) * sheet.mHeight, 0x00FFFFFFu);
        std::wstring chars, rects, offsets, widths;
        platform::fonts::Glyph glyph;
        std::vector<uint8_t> coverage;
        for (wchar_t c = 0x20; c < 0x7F; ++c) {
            // A glyph that fails to render is left out of all four lists, which keeps them
            // parallel; its cell stays transparent.
            if (!face->render(c, glyph, coverage))
                continue;
            // For example, 'A' is 0x41, index 33, so it lands in column 1, row 2, at (32, 64).
            const int cellX = (c - 0x20) % 16 * kCell;
            const int cellY = (c - 0x20) / 16 * kCell;
            // Clipping to the cell stops a large glyph from spilling into its neighbour. The
            // coverage is still read with the unclipped glyph width as its stride.
            const int width = std::min(glyph.width, kCell);
            const int height = std::min(glyph.height, kCell);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    sheet.GetBits()[size_t(cellY + y) * sheet.mWidth + cellX + x] =
                        uint32_t(coverage[size_t(y) * glyph.width + x]) << 24 | 0x00FFFFFF;
            const std::wstring sep = chars.empty() ? L"" : L", ";
            // The quote character is wrapped in double quotes and the backslash is doubled, since
            // either would otherwise break the single-quoted form.
            chars += sep + (c == L'\'' ? L"\"'\"" : c == L'\\' ? L"'\\\\'" : std::wstring(L"'") + c + L"'");
            rects += sep + L"(" + std::to_wstring(cellX) + L", " + std::to_wstring(cellY) + L", " +
                     std::to_wstring(width) + L", " + std::to_wstring(height) + L")";
            // The vertical offset runs down from the top of the line: with an ascent of 15 and a
            // glyph top of 12 it is 3.
            offsets +=
                sep + L"(" + std::to_wstring(glyph.left) + L", " + std::to_wstring(face->ascent() - glyph.top) + L")";
            widths += sep + std::to_wstring(glyph.advance);
        }
        ImageLib::WritePNGImage((folder / "sheet.png").string(), sheet);
        const std::wstring descriptor = L"CreateLayer Main; LayerSetImage Main 'sheet.png'; LayerSetAscent Main " +
                                        std::to_wstring(face->ascent()) + L"; LayerSetCharOffsets Main (" + chars +
                                        L") (" + offsets + L"); LayerSetImageMap Main (" + chars + L") (" + rects +
                                        L"); LayerSetCharWidths Main (" + chars + L") (" + widths + L");";
        std::ofstream out(folder / "font.txt", std::ios::binary);
        // These two bytes are the UTF-16 little-endian byte order mark, so each character below is
        // written low byte first. The descriptor is plain ASCII, so 'C' becomes 43 00 and nothing
        // is lost above 16 bits.
        out.write("\xFF\xFE", 2);
        for (wchar_t c : descriptor) {
            const char bytes[2] = {char(c & 0xFF), char(c >> 8)};
            out.write(bytes, 2);
        }
        // Closing flushes the descriptor to disk before the font reads it back by path.
        out.close();
        font = std::make_unique<Kavo::ImageFont>(&app, (folder / "font.txt").string());
    }
    // The error code overload keeps a failed removal from throwing out of the destructor.
    ~BakedFont() {
        font.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

} // namespace bench
