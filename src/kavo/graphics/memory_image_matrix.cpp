// The matrix and textured-triangle blits: both become triangles for the software rasterizer.
#include "kavo/graphics/matrix3.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/rasterizer/draw_triangle_list.h"

namespace Kavo {

namespace {

// Cut to the destination: the rasterizer expects a clip rectangle inside it.
Rect InsideDestination(const Rect& clip, int width, int height)
{
    return clip.Intersection(Rect(0, 0, width, height));
}

} // namespace

int32_t MemoryImage::RasterFormatCode() const
{
    // An image forced opaque takes the RGB routines, which leave its alpha alone.
    return mForcedMode && !mHasAlpha && !mHasTrans ? kFormatRgb888 : kFormatArgb8888;
}

void MemoryImage::BltMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip,
                            const Color& color, int drawMode, const Rect& srcRect, bool blend)
{
    src->mDrawn = true;
    uint32_t* bits = GetBits();
    if (bits == nullptr)
        return;
    BltMatrixHelper(src, x, y, matrix, clip, color, drawMode, srcRect, bits, mWidth * 4, RasterFormatCode(),
                    blend);
    BitsChanged();
}

void MemoryImage::BltMatrixHelper(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip,
                                  const Color& color, int drawMode, const Rect& srcRect, void* destBits,
                                  int pitch, int32_t formatCode, bool blend)
{
    auto* texture = dynamic_cast<MemoryImage*>(src);
    if (texture == nullptr || texture->mWidth <= 0 || texture->mHeight <= 0)
        return;
    const float w = static_cast<float>(srcRect.mWidth);
    const float h = static_cast<float>(srcRect.mHeight);
    const float textureWidth = static_cast<float>(texture->mWidth);
    const float textureHeight = static_cast<float>(texture->mHeight);
    const float u0 = static_cast<float>(srcRect.mX) / textureWidth;
    const float v0 = static_cast<float>(srcRect.mY) / textureHeight;
    const float u1 = static_cast<float>(srcRect.mX + srcRect.mWidth) / textureWidth;
    const float v1 = static_cast<float>(srcRect.mY + srcRect.mHeight) / textureHeight;

    // Top-left, top-right, bottom-left, bottom-right: a strip of two triangles about the centre.
    RasterVertex quad[4] = {
        {-w / 2, -h / 2, u0, v0, 0xFFFFFFFFu},
        {w / 2, -h / 2, u1, v0, 0},
        {-w / 2, h / 2, u0, v1, 0},
        {w / 2, h / 2, u1, v1, 0},
    };
    for (RasterVertex& vertex : quad) {
        const Vector3 p = matrix.TransformVector3(Vector3{vertex.x, vertex.y, 1.0f});
        vertex.x = p.mX + x - 0.5f;
        vertex.y = p.mY + y - 0.5f;
    }
    DrawTriangleList(quad, 4, texture, color, drawMode, InsideDestination(clip, mWidth, mHeight), destBits,
                     static_cast<uint32_t>(pitch), formatCode, blend, false);
}

void MemoryImage::BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count, const Rect& clip,
                                  const Color& color, int drawMode, float offsetX, float offsetY, bool blend)
{
    if (texture != nullptr)
        texture->mDrawn = true;
    uint32_t* bits = GetBits();
    if (bits == nullptr)
        return;
    BltTrianglesTexHelper(texture, triangles, count, clip, color, drawMode, bits, mWidth * 4, RasterFormatCode(),
                          offsetX, offsetY, blend);
    BitsChanged();
}

void MemoryImage::BltTrianglesTexHelper(Image* texture, const TriVertex (*triangles)[3], int count,
                                        const Rect& clip, const Color& color, int drawMode, void* destBits,
                                        int pitch, int32_t formatCode, float offsetX, float offsetY, bool blend)
{
    // Only memory images can be read as textures; no texture draws untextured.
    auto* source = dynamic_cast<MemoryImage*>(texture);
    if (texture != nullptr && source == nullptr)
        return;
    const Rect inside = InsideDestination(clip, mWidth, mHeight);
    for (int i = 0; i < count; ++i) {
        RasterVertex corners[3];
        bool vertexColours = false;
        for (int k = 0; k < 3; ++k) {
            corners[k] = triangles[i][k];
            corners[k].x += offsetX;
            corners[k].y += offsetY;
            vertexColours = vertexColours || corners[k].colour != 0;
        }
        DrawTriangleList(corners, 3, source, color, drawMode, inside, destBits, static_cast<uint32_t>(pitch),
                         formatCode, blend, vertexColours);
    }
}

} // namespace Kavo
