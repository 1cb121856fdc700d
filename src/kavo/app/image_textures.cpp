/*
 * Keeps an image on the graphics device as a grid of textures and draws from them. Refresh
 * compares the image with what was last built, and Build lays out the pieces, creates their
 * textures when needed and copies the pixels in. Rectangles are drawn by walking the pieces they
 * touch, triangles by clipping them against each piece. The grid is stored row by row, and the
 * right column, bottom row and corner may have texture sizes of their own, so layout, copying and
 * drawing must agree on that order and on the size of a normal piece.
 */
#include "kavo/app/image_textures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "kavo/app/d3d_interface.h"
#include "kavo/app/polygon_clipper.h"
#include "kavo/app/texture_limits.h"
#include "kavo/graphics/memory_image.h"

namespace Kavo {

using namespace platform;

namespace {

bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

// Gives for each length the piece size that covers it with little waste. The next power of two is
// taken if at most 64 texels stay unused: 200 gives 256. Otherwise the size is halved until the
// remainder is under 64 or itself a power of two: 700 leaves 188 at 512 and at 256, but 60 at 128,
// so it gives 128. The halving ends at 64 at the latest, as a remainder is then always below 64.
const std::array<int, 1024>& PieceSizeTable() {
    static const std::array<int, 1024> table = [] {
        std::array<int, 1024> built{};
        int c = 1;
        for (int i = 0; i < 1024; ++i) {
            // c is carried over from one length to the next; this works because the lengths only
            // rise.
            while (i > c)
                c *= 2;
            if (c - i <= 64) {
                built[size_t(i)] = c;
                continue;
            }
            int d = c / 2;
            while (i % d >= 64 && !IsPowerOfTwo(i % d))
                d /= 2;
            built[size_t(i)] = d;
        }
        return built;
    }();
    return table;
}

// The image is addressed in pixels and the texture in bytes, since a texture row may be longer
// than its texels. Callers must have cut the width and height to what both sides hold.
template <typename Texel, typename Convert>
void CopyRows(const uint32_t* bits, int imageWidth, int x, int y, int width, int height, uint8_t* texels, int pitch,
              Convert convert) {
    for (int row = 0; row < height; ++row) {
        const uint32_t* source = bits + size_t(y + row) * size_t(imageWidth) + size_t(x);
        auto* target = reinterpret_cast<Texel*>(texels + size_t(row) * size_t(pitch));
        for (int column = 0; column < width; ++column)
            target[column] = Texel(convert(source[column]));
    }
}

template <typename Convert>
void ReadRows(const uint8_t* texels, int pitch, int bytesPerTexel, uint32_t* bits, int imageWidth, int x, int y,
              int width, int height, Convert convert) {
    for (int row = 0; row < height; ++row) {
        const uint8_t* source = texels + size_t(row) * size_t(pitch);
        uint32_t* target = bits + size_t(y + row) * size_t(imageWidth) + size_t(x);
        for (int column = 0; column < width; ++column) {
            // Cleared first, because a 16-bit texel fills only two of the four bytes. On a
            // little-endian machine these are the low ones, which is where the converters expect
            // them.
            uint32_t texel = 0;
            std::memcpy(&texel, source + size_t(column) * size_t(bytesPerTexel), size_t(bytesPerTexel));
            target[column] = convert(texel);
        }
    }
}

} // namespace

// Values of 1 and below give 1, and a power of two is returned unchanged.
int NextPowerOfTwo(int value) {
    int power = 1;
    while (power < value)
        power *= 2;
    return power;
}

// Lengths beyond the table use its last entry, which is 1024 because 1023 lies only one below it.
int PieceSizeTableEntry(int size) { return PieceSizeTable()[size_t(std::clamp(size, 0, 1023))]; }

// Turns the wanted size into a texture size within the device's limits, changing both arguments in
// place. The 64-texel flag comes first and skips the limits altogether.
void ChoosePieceSize(int& width, int& height, bool edge, uint32_t imageFlags) {
    if (imageFlags & TEXFLAG_PIECES_64) {
        width = height = 64;
        return;
    }
    // An edge piece has to cover its whole remainder with one texture, so it is rounded up. For a
    // remainder of 188 the table would give 128 and leave 60 texels without a place, while
    // rounding up gives 256.
    const bool raise = edge || (imageFlags & TEXFLAG_POWER_OF_TWO) != 0;
    auto side = [raise](int value, int maximum) {
        if (value >= maximum)
            return maximum;
        return raise ? NextPowerOfTwo(value) : PieceSizeTableEntry(value);
    };
    width = std::max(side(width, gTexMaxWidth), gTexMinWidth);
    height = std::max(side(height, gTexMaxHeight), gTexMinHeight);
    // Only the shorter side grows, so the piece still covers what it did. With a largest aspect of
    // 8, 1024 by 64 becomes 1024 by 128.
    if (width > height) {
        while (width > int64_t(gTexMaxAspect) * height)
            height *= 2;
    } else if (height > width) {
        while (height > int64_t(gTexMaxAspect) * width)
            width *= 2;
    }
}

// The order of the tests sets the priority. An opaque image that got the 565 format is not moved
// to 4444 by the preference flag, which acts only on images still at 8888. If the device does not
// offer 8888, 4444 is the fallback.
uint32_t ChooseTextureFormat(bool opaque, uint32_t imageFlags, uint32_t offered) {
    uint32_t format = TEXFMT_A8R8G8B8;
    if (opaque && (offered & TEXFMT_R5G6B5) && !(imageFlags & TEXFLAG_NEVER_565))
        format = TEXFMT_R5G6B5;
    if ((imageFlags & TEXFLAG_PREFER_4444) && format == TEXFMT_A8R8G8B8 && (offered & TEXFMT_A4R4G4B4))
        format = TEXFMT_A4R4G4B4;
    if (format == TEXFMT_A8R8G8B8 && !(offered & TEXFMT_A8R8G8B8))
        format = TEXFMT_A4R4G4B4;
    return format;
}

// Keeps the top four bits of each channel: 0xFF8040C0 becomes 0xF84C.
uint16_t ArgbTo4444(uint32_t p) {
    return uint16_t((p >> 16 & 0xF000) | (p >> 12 & 0x0F00) | (p >> 8 & 0x00F0) | (p >> 4 & 0x000F));
}

// Keeps 5, 6 and 5 bits of red, green and blue and drops the alpha: 0xFF8040C0 becomes 0x8218.
uint16_t ArgbTo565(uint32_t p) { return uint16_t((p >> 8 & 0xF800) | (p >> 5 & 0x07E0) | (p >> 3 & 0x001F)); }

// The low four bits of each channel come back as zero, so 0xF84C gives 0xF08040C0.
uint32_t ArgbFrom4444(uint32_t t) {
    return (t & 0xF000) << 16 | (t & 0x0F00) << 12 | (t & 0x00F0) << 8 | (t & 0x000F) << 4;
}

// Alpha is set to full because the format holds none, which fits its use for opaque images only.
// 0x8218 gives 0xFF8040C0.
uint32_t ArgbFrom565(uint32_t t) { return 0xFF000000u | (t & 0xF800) << 8 | (t & 0x07E0) << 5 | (t & 0x001F) << 3; }

void CopyImageToTexture(const uint32_t* bits, int imageWidth, int imageHeight, int x, int y, uint8_t* texels, int pitch,
                        int textureWidth, int textureHeight, uint32_t format) {
    // The part of the image that falls into this texture. In a 64-texel texture holding the last
    // 60 columns, the width is 60 and texel 60 becomes a copy of texel 59; the texels after it are
    // not written.
    const int width = std::min(textureWidth, imageWidth - x);
    const int height = std::min(textureHeight, imageHeight - y);
    if (width <= 0 || height <= 0)
        return;
    // Short rows and parts repeat their last texel and row, so that linear filtering at the edge
    // reads the image's own colour.
    const int copied = width < textureWidth ? width + 1 : width;
    const int bytesPerTexel = TextureBytesPerTexel(format);
    switch (format) {
    case TEXFMT_A4R4G4B4: CopyRows<uint16_t>(bits, imageWidth, x, y, width, height, texels, pitch, ArgbTo4444); break;
    case TEXFMT_R5G6B5: CopyRows<uint16_t>(bits, imageWidth, x, y, width, height, texels, pitch, ArgbTo565); break;
    default:
        CopyRows<uint32_t>(bits, imageWidth, x, y, width, height, texels, pitch, [](uint32_t p) { return p; });
        break;
    }
    if (copied > width) {
        for (int row = 0; row < height; ++row) {
            uint8_t* line = texels + size_t(row) * size_t(pitch);
            std::memcpy(line + size_t(width) * size_t(bytesPerTexel), line + size_t(width - 1) * size_t(bytesPerTexel),
                        size_t(bytesPerTexel));
        }
    }
    // Runs after the columns were extended, so the repeated row also carries the extra texel at
    // its end. It copies the full pitch and thus needs no format.
    if (height < textureHeight)
        std::memcpy(texels + size_t(height) * size_t(pitch), texels + size_t(height - 1) * size_t(pitch),
                    size_t(pitch));
}

// Cheap to call when nothing changed. A format of 0 means that there is no usable build, either
// because none was made or because creating a texture failed.
void ImageTextures::Refresh(MemoryImage& image) {
    if (mFormat == 0 || image.GetWidth() != mBuiltWidth || image.GetHeight() != mBuiltHeight ||
        image.GetBitsChangedCount() != mBuiltChangeCount || image.GetD3DFlags() != mImageFlags)
        Build(image);
}

void ImageTextures::ReleaseTextures() {
    mPieces.clear();
    mTextureMemory = 0;
}

void ImageTextures::Build(MemoryImage& image) {
    image.DeleteSWBuffers();
    image.CommitBits();
    const bool opaque = !image.HasTrans() && !image.HasAlpha();
    const uint32_t format = ChooseTextureFormat(opaque, image.GetD3DFlags(), gTextureFormats);
    // With the same size, format and flags the existing textures are kept and only their pixels
    // are copied again. An empty piece list forces new ones.
    const bool create = mBuiltWidth != image.GetWidth() || mBuiltHeight != image.GetHeight() || format != mFormat ||
                        image.GetD3DFlags() != mImageFlags || mPieces.empty();
    if (create) {
        ReleaseTextures();
        mFormat = format;
        LayOutPieces(image);
    }
    RenderDevice& device = *mD3D.GetDevice();
    size_t piece = 0;
    // Steps through the image in the row by row order of LayOutPieces. Stepping by the normal
    // piece size visits as many positions as there are columns and rows, so piece stays within the
    // list.
    for (int y = 0; y < image.GetHeight(); y += mPieceHeight) {
        for (int x = 0; x < image.GetWidth(); x += mPieceWidth, ++piece) {
            TexturePiece& current = mPieces[piece];
            if (create) {
                mD3D.RecordFailure(device.SetTexture(nullptr), "SetTexture NULL");
                current.texture = device.CreateTexture(current.textureWidth, current.textureHeight, format);
                if (!current.texture) {
                    // Marks the build as unusable: the next Refresh builds again from the start,
                    // and RecoverBits refuses to read the incomplete set.
                    mFormat = 0;
                    return;
                }
                mTextureMemory += current.textureWidth * current.textureHeight * TextureBytesPerTexel(format);
            }
            CopyPiece(current.texture.get(), image, x, y);
        }
    }
    // Recorded only after every piece was handled, so a build that was cut short does not pass for
    // a current one.
    mBuiltWidth = image.GetWidth();
    mBuiltHeight = image.GetHeight();
    mBuiltChangeCount = image.GetBitsChangedCount();
    mFormat = format;
}

void ImageTextures::CopyPiece(RenderTexture* texture, MemoryImage& image, int x, int y) {
    if (texture == nullptr)
        return;
    RenderDevice& device = *mD3D.GetDevice();
    TextureLock lock;
    if (mD3D.RecordFailure(device.Lock(texture, lock), "Lock Texture"))
        return;
    // Without bits the texture keeps its content, but it is still unlocked below.
    if (const uint32_t* bits = image.GetBits())
        CopyImageToTexture(bits, image.GetWidth(), image.GetHeight(), x, y, lock.pixels, lock.pitch,
                           texture->GetWidth(), texture->GetHeight(), texture->GetFormat());
    mD3D.RecordFailure(device.Unlock(texture), "Texture Unlock");
}

// Chooses the normal piece size and then separate sizes for the right column, the bottom row and
// the corner. If limits allow, a 700 by 300 image gets pieces of 128 by 256 in 6 columns and 2
// rows. The remainders of 60 and 44 make the right pieces 64 by 256, the bottom ones 128 by 64 and
// the corner 64 by 64.
void ImageTextures::LayOutPieces(const MemoryImage& image) {
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    mImageFlags = image.GetD3DFlags();
    mPieceWidth = width;
    mPieceHeight = height;
    ChoosePieceSize(mPieceWidth, mPieceHeight, false, mImageFlags);
    int rightWidth = mPieceWidth, rightHeight = mPieceHeight;
    if (width % mPieceWidth != 0) {
        rightWidth = width % mPieceWidth;
        ChoosePieceSize(rightWidth, rightHeight, true, mImageFlags);
    }
    int bottomWidth = mPieceWidth, bottomHeight = mPieceHeight;
    if (height % mPieceHeight != 0) {
        bottomHeight = height % mPieceHeight;
        ChoosePieceSize(bottomWidth, bottomHeight, true, mImageFlags);
    }
    int cornerWidth = rightWidth, cornerHeight = bottomHeight;
    ChoosePieceSize(cornerWidth, cornerHeight, true, mImageFlags);
    mColumns = (width + mPieceWidth - 1) / mPieceWidth;
    mRows = (height + mPieceHeight - 1) / mPieceHeight;
    mPieces.clear();
    mPieces.resize(size_t(mColumns) * size_t(mRows));
    for (int row = 0; row < mRows; ++row) {
        for (int column = 0; column < mColumns; ++column) {
            TexturePiece& piece = mPieces[size_t(row) * size_t(mColumns) + size_t(column)];
            const bool right = column == mColumns - 1;
            const bool bottom = row == mRows - 1;
            piece.textureWidth = right && bottom ? cornerWidth
                                 : right         ? rightWidth
                                 : bottom        ? bottomWidth
                                                 : mPieceWidth;
            piece.textureHeight = right && bottom ? cornerHeight
                                  : right         ? rightHeight
                                  : bottom        ? bottomHeight
                                                  : mPieceHeight;
        }
    }
    // The image's size counted in normal pieces, used to scale triangle coordinates. The 700 by
    // 300 example gives 5.46875 and 1.171875.
    mUExtent = float(width) / float(mPieceWidth);
    mVExtent = float(height) / float(mPieceHeight);
}

// Copies the textures back into the image's pixels. It refuses when the image has changed since
// the build, as the textures would then overwrite newer pixels. If a lock fails midway, the pieces
// before it have already been written although the result is false.
bool ImageTextures::RecoverBits(MemoryImage& image) {
    if (mFormat == 0 || mBuiltChangeCount != image.GetBitsChangedCount())
        return false;
    uint32_t* bits = image.GetBits();
    if (bits == nullptr)
        return false;
    RenderDevice& device = *mD3D.GetDevice();
    for (int row = 0; row < mRows; ++row) {
        for (int column = 0; column < mColumns; ++column) {
            const TexturePiece& piece = mPieces[size_t(row) * size_t(mColumns) + size_t(column)];
            TextureLock lock;
            if (mD3D.RecordFailure(device.Lock(piece.texture.get(), lock), "Lock Texture"))
                return false;
            const int x = column * mPieceWidth;
            const int y = row * mPieceHeight;
            // Stops at the image's border, so the repeated edge texels and unused space are not
            // read back.
            const int width = std::min(piece.textureWidth, image.GetWidth() - x);
            const int height = std::min(piece.textureHeight, image.GetHeight() - y);
            const int bytes = TextureBytesPerTexel(mFormat);
            if (mFormat == TEXFMT_A4R4G4B4)
                ReadRows(lock.pixels, lock.pitch, bytes, bits, image.GetWidth(), x, y, width, height, ArgbFrom4444);
            else if (mFormat == TEXFMT_R5G6B5)
                ReadRows(lock.pixels, lock.pitch, bytes, bits, image.GetWidth(), x, y, width, height, ArgbFrom565);
            else
                ReadRows(lock.pixels, lock.pitch, bytes, bits, image.GetWidth(), x, y, width, height,
                         [](uint32_t t) { return t; });
            mD3D.RecordFailure(device.Unlock(piece.texture.get()), "Texture Unlock");
        }
    }
    return true;
}

// Finds the piece that holds an image position and cuts width and height to what that piece can
// supply. With normal pieces 128 wide, x 100 and width 100 give column 0, a width of 28 and u from
// 0.78125 to 1; the caller asks again for the other 72. The position must lie inside the image,
// because the index is not checked.
RenderTexture* ImageTextures::PieceAt(int x, int y, int& width, int& height, float& uLeft, float& vTop, float& uRight,
                                      float& vBottom) const {
    const TexturePiece& piece = mPieces[size_t(x / mPieceWidth + (y / mPieceHeight) * mColumns)];
    const int ox = x % mPieceWidth;
    const int oy = y % mPieceHeight;
    const int right = std::min(ox + width, piece.textureWidth);
    const int bottom = std::min(oy + height, piece.textureHeight);
    width = right - ox;
    height = bottom - oy;
    uLeft = float(ox) / float(piece.textureWidth);
    vTop = float(oy) / float(piece.textureHeight);
    uRight = float(right) / float(piece.textureWidth);
    vBottom = float(bottom) / float(piece.textureHeight);
    return piece.texture.get();
}

bool ImageTextures::Bind(RenderTexture* texture) {
    return !mD3D.RecordFailure(mD3D.GetDevice()->SetTexture(texture), "SetTexture gTexture");
}

// Walks the source rectangle in bands from its top and, within a band, piece by piece from its left;
// `quad` gets each piece's texture, its offset in the source and its size and texture coordinates.
template <typename Quad>
void ImageTextures::WalkPieces(const Rect& srcRect, Quad quad) const {
    if (srcRect.mWidth <= 0 || srcRect.mHeight <= 0 || mPieces.empty())
        return;
    int dy = 0;
    while (dy < srcRect.mHeight) {
        int bandHeight = 0;
        int dx = 0;
        while (dx < srcRect.mWidth) {
            int width = srcRect.mWidth - dx;
            int height = srcRect.mHeight - dy;
            float uLeft, vTop, uRight, vBottom;
            RenderTexture* texture =
                PieceAt(srcRect.mX + dx, srcRect.mY + dy, width, height, uLeft, vTop, uRight, vBottom);
            // An empty piece would leave dx or dy where it is and the loops would not end, so the
            // walk stops.
            if (width <= 0 || height <= 0)
                return;
            quad(texture, float(dx), float(dy), float(width), float(height), uLeft, vTop, uRight, vBottom);
            dx += width;
            bandHeight = height;
        }
        dy += bandHeight;
    }
}

void ImageTextures::Draw(float x, float y, const Rect& srcRect, const Color& color) {
    const uint32_t colour = color.ToInt();
    WalkPieces(srcRect, [&](RenderTexture* texture, float dx, float dy, float w, float h, float uLeft, float vTop,
                            float uRight, float vBottom) {
        // The half pixel lines texels up with pixels where pixel centres lie on whole coordinates,
        // as in Direct3D 9 and earlier.
        const float left = x + dx - 0.5f;
        const float top = y + dy - 0.5f;
        const TLVertex strip[4] = {
            MakeVertex(left, top, colour, uLeft, vTop), MakeVertex(left, top + h, colour, uLeft, vBottom),
            MakeVertex(left + w, top, colour, uRight, vTop), MakeVertex(left + w, top + h, colour, uRight, vBottom)};
        Bind(texture);
        mD3D.RecordFailure(mD3D.GetDevice()->DrawPrimitive(Primitive::TriangleStrip, strip, 4),
                           "DrawPrimitive (Tri) 1");
    });
}

// Transforms each piece's corners about the rectangle's top left or, if centred, its middle, and
// only then moves them to x and y. Neighbouring pieces compute their shared corners from the same
// offsets, so they stay joined under rotation and scaling.
void ImageTextures::DrawTransformed(const Matrix3& matrix, const Rect& srcRect, const Color& color, const Rect* clip,
                                    float x, float y, bool centred) {
    const uint32_t colour = color.ToInt();
    const float originX = centred ? -float(srcRect.mWidth) / 2 : 0;
    const float originY = centred ? -float(srcRect.mHeight) / 2 : 0;
    // The half-pixel shift applies only to the uncentred case; a centred drawing uses the position
    // as given.
    const float shiftX = centred ? x : x - 0.5f;
    const float shiftY = centred ? y : y - 0.5f;
    WalkPieces(srcRect, [&](RenderTexture* texture, float dx, float dy, float w, float h, float uLeft, float vTop,
                            float uRight, float vBottom) {
        auto corner = [&](float cx, float cy, float u, float v) {
            const FPoint point = matrix.TransformPoint(FPoint{originX + cx, originY + cy});
            return MakeVertex(float(point.mX) + shiftX, float(point.mY) + shiftY, colour, u, v);
        };
        const TLVertex strip[4] = {corner(dx, dy, uLeft, vTop), corner(dx, dy + h, uLeft, vBottom),
                                   corner(dx + w, dy, uRight, vTop), corner(dx + w, dy + h, uRight, vBottom)};
        Bind(texture);
        // One corner outside is enough to need clipping. If all four are inside, the whole quad
        // is, since both shapes are convex, and it can be drawn directly. The clip's right and
        // bottom borders count as outside.
        const bool outside =
            clip != nullptr && std::any_of(std::begin(strip), std::end(strip), [clip](const TLVertex& v) {
                return v.x < float(clip->mX) || v.x >= float(clip->mX + clip->mWidth) || v.y < float(clip->mY) ||
                       v.y >= float(clip->mY + clip->mHeight);
            });
        if (outside) {
            mPolygon.clear();
            // The strip runs left top, left bottom, right top, right bottom. A polygon needs its
            // corners in order around the outline, so the last two change places.
            for (int i : {0, 1, 3, 2})
                mPolygon.Add(strip[i]);
            mD3D.DrawClippedPolygon(*clip, mPolygon, "DrawPrimitive (Tri) 2");
        } else {
            mD3D.RecordFailure(mD3D.GetDevice()->DrawPrimitive(Primitive::TriangleStrip, strip, 4),
                               "DrawPrimitive (Tri) 3");
        }
    });
}

void ImageTextures::DrawTriangles(const TriVertex (*triangles)[3], int count, const Color& color, float tx, float ty) {
    if (mPieces.empty())
        return;
    RenderDevice& device = *mD3D.GetDevice();
    const uint32_t drawColour = color.ToInt();
    // A vertex colour of 0 stands for the colour of the call. Texture coordinates go from
    // fractions of the image to units of normal pieces: for a 200-wide image in a 256-wide piece,
    // u 1 becomes 0.78125, the image's right border.
    auto vertexOf = [&](const TriVertex& source) {
        return MakeVertex(source.x + tx, source.y + ty, source.colour != 0 ? source.colour : drawColour,
                          source.u * mUExtent, source.v * mVExtent);
    };
    // The image fits into one texture, so no triangle has to be split and many can share a draw
    // call.
    if (mUExtent <= 1 && mVExtent <= 1) {
        Bind(mPieces[0].texture.get());
        mBatch.clear();
        mBatch.Reserve(300);
        for (int i = 0; i < count; ++i) {
            for (const TriVertex& source : triangles[i])
                mBatch.Add(vertexOf(source));
            // 300 vertices are 100 whole triangles. The last triangle also sends the batch, so a
            // remainder is not left behind.
            if (mBatch.size() == 300 || i == count - 1) {
                mD3D.RecordFailure(device.DrawPrimitive(Primitive::TriangleList, mBatch.data(), mBatch.size()),
                                   "DrawPrimitive (TriList)");
                mBatch.clear();
            }
        }
        return;
    }
    const TexturePiece& first = mPieces[0];
    for (int i = 0; i < count; ++i) {
        TLVertex corners[3];
        float minU = mUExtent, minV = mVExtent, maxU = 0, maxV = 0;
        for (int k = 0; k < 3; ++k) {
            corners[k] = vertexOf(triangles[i][k]);
            minU = std::min(minU, corners[k].u);
            minV = std::min(minV, corners[k].v);
            maxU = std::max(maxU, corners[k].u);
            maxV = std::max(maxV, corners[k].v);
        }
        // The grid cells touched by the triangle's bounding box, held within the grid. A u range
        // of 0.5 to 2.25 gives columns 0, 1 and 2. The box may include pieces that the triangle
        // itself misses; clipping leaves nothing to draw for those.
        const int left = std::max(0, int(std::floor(minU)));
        const int top = std::max(0, int(std::floor(minV)));
        const int right = std::min(mColumns, int(std::ceil(maxU)));
        const int bottom = std::min(mRows, int(std::ceil(maxV)));
        for (int row = top; row < bottom; ++row) {
            for (int column = left; column < right; ++column) {
                const TexturePiece& piece = mPieces[size_t(row) * size_t(mColumns) + size_t(column)];
                mPolygon.clear();
                // Taken by value, because each piece shifts and scales the original corners
                // afresh.
                for (TLVertex vertex : corners) {
                    vertex.u -= float(column);
                    vertex.v -= float(row);
                    // The last row and column may use textures of another size, so coordinates in
                    // normal pieces are rescaled to them. In the 700-wide example the image ends
                    // at 0.46875 of the last column, and 128 / 64 turns that into 0.9375, or texel
                    // 60 of 64. This must precede the clipping, whose limit of 1 refers to the
                    // piece's own texture.
                    if (row == mRows - 1)
                        vertex.v *= float(first.textureHeight) / float(piece.textureHeight);
                    if (column == mColumns - 1)
                        vertex.u *= float(first.textureWidth) / float(piece.textureWidth);
                    mPolygon.Add(vertex);
                }
                ClipToUnitSquare(mPolygon, mScratch);
                // Fewer than three corners enclose no area. What remains after clipping can have
                // more than three, hence the fan.
                if (mPolygon.size() > 2) {
                    Bind(piece.texture.get());
                    mD3D.RecordFailure(device.DrawPrimitive(Primitive::TriangleFan, mPolygon.data(), mPolygon.size()),
                                       "DrawPrimitive (Tri) 4");
                }
            }
        }
    }
}

} // namespace Kavo
