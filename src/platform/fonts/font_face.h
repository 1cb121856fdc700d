#pragma once
// Stand-in for a GDI font: fontconfig finds the face by family name (falling
// back to a default sans-serif family when that face is not installed) and
// FreeType renders its glyphs as anti-aliased 8-bit coverage. Text is in the
// Windows-1251 code page, one byte a character, so glyphs are cached by byte.
// Glyph shapes and hinting differ from GDI's; the metrics follow its rules.
//
// A face is used by one thread at a time; opening and closing faces may
// happen on any thread.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace platform::fonts {

struct Glyph {
    int left = 0; // columns from the pen position to the bitmap's first column
    int top = 0;  // rows from the base line up to the bitmap's first row
    int width = 0;
    int height = 0;
    int advance = 0;                   // whole pixels the pen moves on
    const uint8_t* coverage = nullptr; // width * height bytes, rows top to bottom
};

struct FaceRequest {
    std::string_view family; // Windows-1251; empty for the default family
    int pixel_height = 16;   // em height in pixels (GDI's negative "character height")
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

class FontFace {
public:
    // Null only when no font at all can be found or loaded.
    static std::unique_ptr<FontFace> open(const FaceRequest& request);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Rows above the base line, and the cell height (ascent + descent),
    // from the face's Windows metrics where it has them.
    int ascent() const { return ascent_; }
    int height() const { return height_; }
    bool underline() const { return underline_; }
    // First underline row below the base line (1 = the row just under it), and its rows.
    int underline_offset() const { return underline_offset_; }
    int underline_thickness() const { return underline_thickness_; }

    // The glyph of a Windows-1251 byte, rendered on first use and kept.
    const Glyph& glyph(unsigned char byte);

private:
    struct Impl;
    explicit FontFace(std::unique_ptr<Impl> impl);
    void render(unsigned char byte);

    std::unique_ptr<Impl> impl_;
    int ascent_ = 0;
    int height_ = 0;
    bool underline_ = false;
    int underline_offset_ = 1;
    int underline_thickness_ = 1;
    std::array<Glyph, 256> glyphs_{};
    std::array<bool, 256> rendered_{};
    std::array<std::vector<uint8_t>, 256> coverage_;
};

} // namespace platform::fonts
