// Matrix and textured-triangle blits of memory images: vertices built here, triangles drawn by the
// software rasterizer.
#include <algorithm>

#include "kavo/graphics/memory_image.h"
#include "kavo/rasterizer/draw_triangle_list.h"

namespace Kavo {

namespace {

// The offset moves only the position. Texture coordinates and the corner's own colour pass through
// unchanged.
RasterVertex ToRaster(const TriVertex& v, float tx, float ty) {
    return RasterVertex{v.x + tx, v.y + ty, v.u, v.v, v.colour};
}

// The rasterizer wants a clip inside the destination.
Rect ClipInside(const Rect& clip, const Image& dest) {
    // Callers hand over raw bits with a pitch and no height, so this intersection is what limits
    // the drawn area to the image.
    return clip.Intersection(Rect(0, 0, dest.mWidth, dest.mHeight));
}

// The first code needs all three conditions: a forced mode, no transparency and no alpha. Failing
// one of them gives the second code.
int MemoryFormatCode(const MemoryImage& image) {
    return image.IsForcedMode() && !image.HasTrans() && !image.HasAlpha() ? 0x888 : 0x8888;
}

} // namespace

void MemoryImage::BltMatrixHelper(Image* dest, Image* src, float x, float y, const Matrix3& matrix, const Rect& clip,
                                  const Color& color, int drawMode, const Rect& srcRect, void* bits, int pitch,
                                  int formatCode, bool blend) {
    // The cast gives null for an image of another kind, and the size test keeps the divisions
    // below from dividing by zero.
    auto* texture = dynamic_cast<MemoryImage*>(src);
    if (texture == nullptr || texture->mWidth <= 0 || texture->mHeight <= 0)
        return;
    // Half extents centre the quad on the origin, so the matrix turns and scales it about the
    // middle of srcRect, and (x, y) places that middle. A 20 by 10 rectangle spans (-10, -5) to
    // (10, 5).
    const float w = float(srcRect.mWidth) / 2, h = float(srcRect.mHeight) / 2;
    // Texture coordinates are fractions of the whole texture, not of srcRect: x 16 and width 32 in
    // a texture 64 wide give u0 = 0.25 and u1 = 0.75.
    const float u0 = float(srcRect.mX) / float(texture->mWidth);
    const float u1 = float(srcRect.mX + srcRect.mWidth) / float(texture->mWidth);
    const float v0 = float(srcRect.mY) / float(texture->mHeight);
    const float v1 = float(srcRect.mY + srcRect.mHeight) / float(texture->mHeight);
    const TriVertex corners[4] = {{-w, -h, u0, v0, 0xFFFFFFFFu},
                                  {w, -h, u1, v0, 0xFFFFFFFFu},
                                  {-w, h, u0, v1, 0xFFFFFFFFu},
                                  {w, h, u1, v1, 0xFFFFFFFFu}};
    RasterVertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        // The third component of 1 lets a translation held in the matrix take effect.
        const Vector3 p = matrix.TransformVector3(Vector3{corners[i].x, corners[i].y, 1.0f});
        // The half-pixel shift is applied after the matrix, so scaling does not change it.
        // BltTrianglesTexHelper adds no such shift.
        vertices[i] = RasterVertex{p.mX + (x - 0.5f), p.mY + (y - 0.5f), corners[i].u, corners[i].v, 0xFFFFFFFFu};
    }
    DrawTriangleList(vertices, 4, texture, color, drawMode, ClipInside(clip, *dest), bits, uint32_t(pitch), formatCode,
                     blend, false);
}

void MemoryImage::BltTrianglesTexHelper(Image* dest, Image* texture, const TriVertex (*triangles)[3], int count,
                                        const Rect& clip, const Color& color, int drawMode, void* bits, int pitch,
                                        int formatCode, float offsetX, float offsetY, bool blend) {
    auto* source = dynamic_cast<MemoryImage*>(texture);
    const Rect inside = ClipInside(clip, *dest);
    for (int i = 0; i < count; ++i) {
        const TriVertex* t = triangles[i];
        const RasterVertex vertices[3] = {ToRaster(t[0], offsetX, offsetY), ToRaster(t[1], offsetX, offsetY),
                                          ToRaster(t[2], offsetX, offsetY)};
        // One non-zero corner colour turns vertex colours on for the whole triangle. The flag is
        // worked out per triangle, so one list can mix both kinds.
        const bool vertexColours = t[0].colour != 0 || t[1].colour != 0 || t[2].colour != 0;
        DrawTriangleList(vertices, 3, source, color, drawMode, inside, bits, uint32_t(pitch), formatCode, blend,
                         vertexColours);
    }
}

void MemoryImage::BltMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                            int drawMode, const Rect& srcRect, bool blend) {
    // src must not be null, as it is used here before the helper's cast. BltTrianglesTex does
    // accept a null texture.
    src->mDrawn = true;
    uint32_t* bits = GetBits();
    // Bits that cannot be read are not drawn on: the surface keeps the pixels.
    if (bits == nullptr)
        return;
    // The pitch is in bytes, four for each 32-bit pixel.
    BltMatrixHelper(this, src, x, y, matrix, clip, color, drawMode, srcRect, bits, mWidth * 4, MemoryFormatCode(*this),
                    blend);
    BitsChanged();
}

void MemoryImage::BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count, const Rect& clip,
                                  const Color& color, int drawMode, float offsetX, float offsetY, bool blend) {
    if (texture != nullptr)
        texture->mDrawn = true;
    uint32_t* bits = GetBits();
    // Bits that cannot be read are not drawn on: the surface keeps the pixels.
    if (bits == nullptr)
        return;
    BltTrianglesTexHelper(this, texture, triangles, count, clip, color, drawMode, bits, mWidth * 4,
                          MemoryFormatCode(*this), offsetX, offsetY, blend);
    // This comes after the last triangle, so that one notice covers the whole list.
    BitsChanged();
}

} // namespace Kavo
