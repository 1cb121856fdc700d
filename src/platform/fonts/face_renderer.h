#pragma once
// A font file opened at one pixel size for making bitmap fonts: glyphs by
// Unicode code point, each rendered afresh (nothing is cached) as 8-bit
// anti-aliased coverage, and the face's kerning in whole pixels. Used by the
// font baker, and as the reference row beside the bitmap fonts' drawing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fonts/font_face.h"

namespace platform::fonts {

class FaceRenderer {
public:
    // `path` is a host path. Null when the file is not a font FreeType reads.
    static std::unique_ptr<FaceRenderer> open_file(const std::string& path, int pixel_height);
    ~FaceRenderer();
    FaceRenderer(const FaceRenderer&) = delete;
    FaceRenderer& operator=(const FaceRenderer&) = delete;

    // Rows above and below the base line (rounded outward).
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    std::string family_name() const;

    bool has_glyph(char32_t code_point) const;
    // Renders the glyph into `glyph`, its coverage into `coverage` (storage reused); false when
    // the face cannot render it. `glyph.coverage` points into `coverage`.
    bool render(char32_t code_point, Glyph& glyph, std::vector<uint8_t>& coverage);
    // The extra advance in pixels when `right` follows `left` (0 when the face has no kerning).
    int kerning(char32_t left, char32_t right) const;
    bool has_kerning() const;

private:
    struct Impl;
    explicit FaceRenderer(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
    int ascent_ = 0;
    int descent_ = 0;
};

} // namespace platform::fonts
