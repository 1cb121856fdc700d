/*
 * Finds an installed font for a requested family and style, loads it with FreeType and serves its
 * glyphs by Windows-1251 byte. Opening asks fontconfig for a file, loads it, and tries a fallback
 * family if that fails; metrics are then worked out once for the chosen size. Glyphs are rendered
 * lazily into per-byte slots that live as long as the face. The FreeType library is shared by all
 * faces, so finding, loading and releasing them happens under one lock, while rendering takes
 * none.
 */
#include "platform/fonts/font_face.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/code_page.h"

namespace platform::fonts {
namespace {

// Tried when the face fontconfig offers for the requested family cannot be loaded.
constexpr const char* kFallbackFamily = "DejaVu Sans";

// FreeType's library object and fontconfig's configuration are shared by all
// faces; creating and destroying faces goes through this lock.
std::mutex& library_lock() {
    static std::mutex lock;
    return lock;
}

// Created on the first call, which open makes with the lock held. A failed start is remembered as
// null and not tried again.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0)
            return static_cast<FT_Library>(nullptr);
        return created;
    }();
    return lib;
}

// What is needed to load the chosen face, and which requested styles it lacks and must have drawn
// artificially.
struct Match {
    std::string file;
    int index = 0;
    bool synthetic_bold = false;
    bool synthetic_italic = false;
};

// Fontconfig's configuration, loaded on first use and released at exit.
struct FontconfigSession {
    bool ready = FcInit() != FcFalse;
    ~FontconfigSession() {
        if (ready)
            FcFini();
    }
};

// Fontconfig's own aliases pick the nearest installed face (a serif for "Times New Roman", ...).
bool find_face(const FaceRequest& request, const std::string& family, Match& match) {
    static FontconfigSession session;
    if (!session.ready)
        return false;
    FcPattern* pattern = FcPatternCreate();
    // An empty family is left out of the pattern, so fontconfig's defaults choose one.
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, request.pixel_height);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (found == nullptr)
        return false;
    FcChar8* file = nullptr;
    bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file != nullptr;
    if (ok) {
        // The string belongs to the found pattern, so it is copied before that pattern is
        // destroyed.
        match.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(found, FC_INDEX, 0, &match.index);
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(found, FC_SLANT, 0, &slant);
        // Fontconfig returns the nearest face, not necessarily one in the requested style. A bold
        // request answered by a regular or medium face is emboldened later; one answered by a
        // demibold face is left as it is.
        match.synthetic_bold = request.bold && weight < FC_WEIGHT_DEMIBOLD;
        match.synthetic_italic = request.italic && slant == FC_SLANT_ROMAN;
    }
    FcPatternDestroy(found);
    return ok;
}

// Scales font units to pixels and rounds up: 1901 units of 2048 at 16 pixels are 14.85, giving 15.
int ceil_pixels(long font_units, long units_per_em, int pixel_height) {
    return static_cast<int>(std::ceil(static_cast<double>(font_units) * pixel_height / units_per_em));
}

} // namespace

struct FontFace::Impl {
    FT_Face face = nullptr;
    bool synthetic_bold = false;
    bool synthetic_italic = false;

    ~Impl() {
        // Takes the lock itself, and the mutex is not recursive, so an Impl that has a face must
        // not be destroyed while the caller holds it. In open, the Impl is declared outside the
        // locked block for this reason.
        if (face != nullptr) {
            std::lock_guard<std::mutex> hold(library_lock());
            FT_Done_Face(face);
        }
    }
};

FontFace::FontFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::open(const FaceRequest& request) {
    const int pixels = std::max(1, request.pixel_height);
    auto impl = std::make_unique<Impl>();
    {
        std::lock_guard<std::mutex> hold(library_lock());
        if (library() == nullptr)
            return nullptr;
        Match match;
        // Each attempt writes `match` anew, so the synthetic flags read below belong to the face
        // that was loaded, not to a failed first choice.
        auto load = [&](const std::string& family) {
            FT_Face face = nullptr;
            if (find_face(request, family, match) &&
                FT_New_Face(library(), match.file.c_str(), match.index, &face) == 0)
                return face;
            return static_cast<FT_Face>(nullptr);
        };
        impl->face = load(cp1251::to_utf8(request.family));
        if (impl->face == nullptr)
            impl->face = load(kFallbackFamily);
        if (impl->face == nullptr)
            return nullptr;
        impl->synthetic_bold = match.synthetic_bold;
        impl->synthetic_italic = match.synthetic_italic;
    }
    FT_Face face = impl->face;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0)
        return nullptr;

    std::unique_ptr<FontFace> result(new FontFace(std::move(impl)));
    const FT_Size_Metrics& metrics = face->size->metrics;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Faces without an OS/2 table, without scalable outlines or with both Windows values zero use
    // FreeType's size metrics instead.
    if (os2 != nullptr && FT_IS_SCALABLE(face) && os2->usWinAscent + os2->usWinDescent > 0) {
        // GDI's text metrics of a TrueType face come from its Windows ascent and descent.
        result->ascent_ = ceil_pixels(os2->usWinAscent, face->units_per_EM, pixels);
        // Ascent and descent are rounded up separately, so the height may exceed the rounded sum:
        // 14.2 and 3.3 give 15 + 4 = 19, not 18.
        result->height_ = result->ascent_ + ceil_pixels(os2->usWinDescent, face->units_per_EM, pixels);
    } else {
        result->ascent_ = static_cast<int>((metrics.ascender + 63) >> 6);
        result->height_ = result->ascent_ + static_cast<int>((-metrics.descender + 63) >> 6);
    }
    result->underline_ = request.underline;
    if (FT_IS_SCALABLE(face)) {
        // The underline position is negative below the base line, so it is negated: -217 units of
        // 2048 at 16 pixels are 1.7, giving row 2. The minimum of 1 keeps the line below the base
        // line and at least one row thick.
        result->underline_offset_ =
            std::max(1, static_cast<int>(
                            std::lround(-face->underline_position * static_cast<double>(pixels) / face->units_per_EM)));
        result->underline_thickness_ =
            std::max(1, static_cast<int>(
                            std::lround(face->underline_thickness * static_cast<double>(pixels) / face->units_per_EM)));
    }
    return result;
}

// The reference stays valid for the life of the face, because the slots sit in a fixed array.
const Glyph& FontFace::glyph(unsigned char byte) {
    if (!rendered_[byte])
        render(byte);
    return glyphs_[byte];
}

void FontFace::render(unsigned char byte) {
    // Marked before the work, so a glyph that fails is not tried again at each use. It stays
    // blank, with a zero advance if loading failed.
    rendered_[byte] = true;
    FT_Face face = impl_->face;
    // A character the face lacks gets index 0, so its missing-glyph shape is drawn.
    FT_UInt index = FT_Get_Char_Index(face, cp1251::to_unit(byte));
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return;
    FT_GlyphSlot slot = face->glyph;
    // Both effects change the outline, so they must come before rasterising. Emboldening can also
    // widen the advance, which is why the advance is read afterwards.
    if (impl_->synthetic_italic)
        FT_GlyphSlot_Oblique(slot);
    if (impl_->synthetic_bold)
        FT_GlyphSlot_Embolden(slot);
    Glyph& glyph = glyphs_[byte];
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    // Each byte has its own buffer, so rendering another glyph never moves the pixels this one
    // points to.
    std::vector<uint8_t>& coverage = coverage_[byte];
    coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
    for (int row = 0; row < glyph.height; ++row)
        std::memcpy(coverage.data() + static_cast<size_t>(row) * glyph.width, bitmap.buffer + row * bitmap.pitch,
                    static_cast<size_t>(glyph.width));
    glyph.coverage = coverage.data();
}

} // namespace platform::fonts
