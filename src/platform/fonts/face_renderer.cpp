/*
 * Opens a font file through FreeType at a fixed pixel size and turns code points into 8-bit
 * coverage bitmaps. Opening fills an Impl step by step, so an early return frees whatever was
 * already made. Rendering goes through the face's single glyph slot, which the next load
 * overwrites, so the pixels are copied into the caller's vector.
 */
#include "platform/fonts/face_renderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

namespace platform::fonts {

// Each renderer has its own library object, so renderers on different threads share nothing.
struct FaceRenderer::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    // The face goes before its library, since FT_Done_FreeType also destroys the faces still open
    // in it.
    ~Impl() {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

FaceRenderer::FaceRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

FaceRenderer::~FaceRenderer() = default;

std::unique_ptr<FaceRenderer> FaceRenderer::open_file(const std::string& path, int pixel_height) {
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0)
        return nullptr;
    if (FT_New_Face(impl->library, path.c_str(), 0, &impl->face) != 0)
        return nullptr;
    FT_Face face = impl->face;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(1, pixel_height))) != 0)
        return nullptr;
    std::unique_ptr<FaceRenderer> renderer(new FaceRenderer(std::move(impl)));
    const FT_Size_Metrics& metrics = face->size->metrics;
    // FreeType gives 64ths of a pixel; adding 63 before the shift rounds up, so 833 (13.02 pixels)
    // becomes 14. The descender is negative below the base line, hence the sign change.
    renderer->ascent_ = static_cast<int>((metrics.ascender + 63) >> 6);
    renderer->descent_ = static_cast<int>((-metrics.descender + 63) >> 6);
    return renderer;
}

std::string FaceRenderer::family_name() const {
    return impl_->face->family_name != nullptr ? impl_->face->family_name : "";
}

bool FaceRenderer::has_glyph(char32_t code_point) const { return FT_Get_Char_Index(impl_->face, code_point) != 0; }

bool FaceRenderer::render(char32_t code_point, Glyph& glyph, std::vector<uint8_t>& coverage) {
    glyph = Glyph{};
    FT_Face face = impl_->face;
    // A code point the face lacks loads glyph 0, the missing-glyph shape, and still succeeds;
    // has_glyph tells the two apart.
    if (FT_Load_Char(face, code_point, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
    // Rows are copied singly because FreeType's pitch may exceed the width, while the result is
    // tightly packed.
    for (int row = 0; row < glyph.height; ++row)
        std::memcpy(coverage.data() + static_cast<size_t>(row) * glyph.width, bitmap.buffer + row * bitmap.pitch,
                    static_cast<size_t>(glyph.width));
    glyph.coverage = coverage.data();
    return true;
}

bool FaceRenderer::has_kerning() const { return FT_HAS_KERNING(impl_->face); }

int FaceRenderer::kerning(char32_t left, char32_t right) const {
    FT_Face face = impl_->face;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT,
                       &delta) != 0)
        return 0;
    // Rounds to the nearest pixel, also for negative kerning: -70 gives -38 >> 6, which is -1.
    return static_cast<int>((delta.x + 32) >> 6);
}

} // namespace platform::fonts
