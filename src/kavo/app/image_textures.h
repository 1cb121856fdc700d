#pragma once
// The texture data of one memory image: the texture format chosen for it, the
// pieces it is cut into so that the device can hold them, the copy of its
// pixels into them (and back), and the drawing of a source rectangle piece by
// piece as quads, through a matrix, or as textured triangles.
#include <cstdint>
#include <memory>
#include <vector>

#include "kavo/app/vertex_list.h"
#include "kavo/graphics/color.h"
#include "kavo/graphics/draw_types.h"
#include "kavo/graphics/matrix3.h"
#include "kavo/graphics/rect.h"
#include "platform/video/render_device.h"

namespace Kavo {

class D3DInterface;
class MemoryImage;

// Image flags read here (MemoryImage::GetD3DFlags).
enum ImageTextureFlag : uint32_t {
    TEXFLAG_POWER_OF_TWO = 1,
    TEXFLAG_PIECES_64 = 2,
    TEXFLAG_PREFER_4444 = 4,
    TEXFLAG_NEVER_565 = 8,
};

int NextPowerOfTwo(int value);
// The table entry of a side of `size` pixels (0 to 1023).
int PieceSizeTableEntry(int size);
// Piece size of a width and height (in and out), from the texture limits.
void ChoosePieceSize(int& width, int& height, bool edge, uint32_t imageFlags);
// The format for an image with these properties from the offered set.
uint32_t ChooseTextureFormat(bool opaque, uint32_t imageFlags, uint32_t offered);
// The texel of a 32-bit ARGB pixel in a 16-bit format, and back.
uint16_t ArgbTo4444(uint32_t pixel);
uint16_t ArgbTo565(uint32_t pixel);
uint32_t ArgbFrom4444(uint32_t texel);
uint32_t ArgbFrom565(uint32_t texel);
// Copies the part of `bits` (imageWidth x imageHeight ARGB) from (x, y) into the texture memory at
// `texels`; a short row gets one more texel, a copy of its last, and a short part one more row.
void CopyImageToTexture(const uint32_t* bits, int imageWidth, int imageHeight, int x, int y, uint8_t* texels, int pitch,
                        int textureWidth, int textureHeight, uint32_t format);

class ImageTextures {
public:
    struct TexturePiece {
        std::unique_ptr<platform::RenderTexture> texture;
        int textureWidth = 0;
        int textureHeight = 0;
    };

    explicit ImageTextures(D3DInterface& d3d) : mD3D(d3d) {}

    void Refresh(MemoryImage& image);
    void ReleaseTextures();
    void LayOutPieces(const MemoryImage& image);
    bool RecoverBits(MemoryImage& image);

    void Draw(float x, float y, const Rect& srcRect, const Color& color);
    void DrawTransformed(const Matrix3& matrix, const Rect& srcRect, const Color& color, const Rect* clip, float x,
                         float y, bool centred);
    void DrawTriangles(const TriVertex (*triangles)[3], int count, const Color& color, float tx, float ty);

    uint32_t GetFormat() const { return mFormat; }
    int GetTextureMemory() const { return mTextureMemory; }
    int GetColumns() const { return mColumns; }
    int GetRows() const { return mRows; }
    int GetPieceWidth() const { return mPieceWidth; }
    int GetPieceHeight() const { return mPieceHeight; }
    float GetUExtent() const { return mUExtent; }
    float GetVExtent() const { return mVExtent; }
    const std::vector<TexturePiece>& GetPieces() const { return mPieces; }

private:
    D3DInterface& mD3D;
    std::vector<TexturePiece> mPieces;
    int mBuiltWidth = 0;
    int mBuiltHeight = 0;
    int mColumns = 0;
    int mRows = 0;
    int mPieceWidth = 64;
    int mPieceHeight = 64;
    int32_t mBuiltChangeCount = 0;
    int mTextureMemory = 0;
    float mUExtent = 0;
    float mVExtent = 0;
    uint32_t mFormat = 0;
    uint32_t mImageFlags = 0;
    VertexList mBatch;
    VertexList mPolygon;
    VertexList mScratch;

    void Build(MemoryImage& image);
    void CopyPiece(platform::RenderTexture* texture, MemoryImage& image, int x, int y);
    platform::RenderTexture* PieceAt(int x, int y, int& width, int& height, float& uLeft, float& vTop, float& uRight,
                                     float& vBottom) const;
    bool Bind(platform::RenderTexture* texture);
    template <typename Quad>
    void WalkPieces(const Rect& srcRect, Quad quad) const;
};

} // namespace Kavo
