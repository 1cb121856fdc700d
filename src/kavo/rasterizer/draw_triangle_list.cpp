#include "kavo/rasterizer/draw_triangle_list.h"

#include "kavo/graphics/color.h"
#include "kavo/graphics/fixed_point.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/rect.h"
#include "kavo/rasterizer/triangle_clipper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Kavo {

namespace {

// Truncation toward zero into 32 bits; out-of-range values saturate and NaN
// gives 0, so no input makes the conversion undefined.
int32_t TruncateToFixed(float value) { return SaturatingTrunc<int32_t>(value); }

bool KnownFormat(int32_t formatCode) {
    return formatCode == kFormatArgb8888 || formatCode == kFormatRgb888 || formatCode == kFormatRgb565 ||
           formatCode == kFormatRgb555;
}

int32_t Channel(int32_t value) { return static_cast<int32_t>(Channel8(value)); }

} // namespace

void DrawTriangleList(const RasterVertex* vertices, int count, const RasterSource* texture, const RasterColor& colour,
                      const RasterClipRect& clip, void* destBits, uint32_t destPitch, int32_t formatCode, bool filtered,
                      bool vertexColours) {
    if (!vertices || count < 3 || !destBits || !KnownFormat(formatCode))
        return;
    if (clip.width <= 0 || clip.height <= 0)
        return;

    // The polygon is cut at the clip's far edges, x + width and y + height: the fill rule covers a
    // pixel whose sample point lies on a left or top edge, so the last column and row are drawn and
    // the one past them is not.
    const float left = static_cast<float>(clip.x);
    const float top = static_cast<float>(clip.y);
    const float right = static_cast<float>(clip.x + clip.width);
    const float bottom = static_cast<float>(clip.y + clip.height);
    const RasterClip box{clip.x, clip.y, clip.x + clip.width, clip.y + clip.height};

    const RasterColor record{Channel(colour.a), Channel(colour.r), Channel(colour.g), Channel(colour.b)};
    const bool globalColour = record.a != 255 || record.r != 255 || record.g != 255 || record.b != 255;

    const bool textured = texture != nullptr;
    RasterTexture fixedTexture{nullptr, 0, 0};
    float textureWidth = 0.0f;
    float textureHeight = 0.0f;
    if (textured && texture->texels && texture->width > 0 && texture->height > 0) {
        fixedTexture.texels = texture->texels;
        fixedTexture.width = texture->width;
        fixedTexture.texelCount = static_cast<uint32_t>(texture->width) * static_cast<uint32_t>(texture->height);
        textureWidth = static_cast<float>(texture->width);
        textureHeight = static_cast<float>(texture->height);
    }
    const bool blend = textured && (texture->translucent || filtered);

    ClipVertexPool pool;
    const RasterVertex* polygon[kClipListSize];
    FixedVertex fixed[kClipListSize];

    for (int i = 0; i + 3 <= count; ++i) {
        const RasterVertex* a = &vertices[i];
        const RasterVertex* b = &vertices[i + 1];
        const RasterVertex* c = &vertices[i + 2];
        if (i % 2 == 1)
            std::swap(b, c);
        if (!std::isfinite(a->x) || !std::isfinite(a->y) || !std::isfinite(b->x) || !std::isfinite(b->y) ||
            !std::isfinite(c->x) || !std::isfinite(c->y))
            continue;

        const int n = ClipPolygonToRect(polygon, a, b, c, left, right, top, bottom, pool);
        if (n == 0)
            continue;

        // Fields a routine does not read are zeroed all the same.
        for (int k = 0; k < n; ++k) {
            const RasterVertex& v = *polygon[k];
            FixedVertex& f = fixed[k];
            f = FixedVertex{};
            f.X = TruncateToFixed(v.x * 65536.0f);
            f.Y = TruncateToFixed(v.y * 65536.0f);
            if (textured) {
                f.U = TruncateToFixed(textureWidth * v.u * 65536.0f);
                f.V = TruncateToFixed(textureHeight * v.v * 65536.0f);
            }
            if (vertexColours) {
                f.A = static_cast<int32_t>((v.colour >> 8) & 0xFF0000u);
                f.R = static_cast<int32_t>(v.colour & 0xFF0000u);
                f.G = static_cast<int32_t>((v.colour << 8) & 0xFF0000u);
                f.B = static_cast<int32_t>((v.colour << 16) & 0xFF0000u);
            }
        }

        SelectTriangleDrawFunction(textured, blend, vertexColours, globalColour, fixed, destBits, destPitch,
                                   &fixedTexture, &record, formatCode, filtered, &box);
        for (int m = 2; m + 1 < n; ++m) {
            fixed[1] = fixed[m];
            fixed[2] = fixed[m + 1];
            SelectTriangleDrawFunction(textured, blend, vertexColours, globalColour, fixed, destBits, destPitch,
                                       &fixedTexture, &record, formatCode, filtered, &box);
        }
    }
}

void DrawTriangleList(const RasterVertex* vertices, int count, MemoryImage* texture, const Color& colour, int,
                      const Rect& clip, void* destBits, uint32_t destPitch, int32_t formatCode, bool filtered,
                      bool vertexColours) {
    // The table is filled once, by the first image drawing through here on any
    // thread; the game's start-up fills it again with the same values.
    static const bool tableReady = [] {
        InitTriangleDrawTable();
        return true;
    }();
    (void)tableReady;
    RasterSource source{};
    if (texture) {
        texture->CommitBits();
        source.translucent = texture->HasAlpha() || texture->HasTrans();
        source.texels = texture->GetBits();
        // A texture whose pixels cannot be read is not drawn.
        if (source.texels == nullptr)
            return;
        source.width = texture->GetWidth();
        source.height = texture->GetHeight();
    }
    const RasterColor record{colour.mAlpha, colour.mRed, colour.mGreen, colour.mBlue};
    const RasterClipRect rect{clip.mX, clip.mY, clip.mWidth, clip.mHeight};
    DrawTriangleList(vertices, count, texture ? &source : nullptr, record, rect, destBits, destPitch, formatCode,
                     filtered, vertexColours);
}

} // namespace Kavo
