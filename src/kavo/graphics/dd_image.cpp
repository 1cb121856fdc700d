#include "kavo/graphics/dd_image.h"

#include <algorithm>
#include <vector>

#include "kavo/app/d3d_interface.h"
#include "kavo/app/dd_interface.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/surface_pixels.h"
#include "kavo/rasterizer/triangle_draw_table.h"
#include "platform/video/direct_draw_surface.h"

namespace Kavo {

using namespace platform;

namespace {

// The channel layout of a locked surface, from its own masks.
NativeDisplay LayoutOf(const DDSURFACEDESC& desc)
{
    NativeDisplay layout;
    const DDPIXELFORMAT& pf = desc.ddpfPixelFormat;
    layout.SetPixelFormat(int(pf.dwRGBBitCount), pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask);
    return layout;
}

// A bit per possible value, to find the lowest value no visible pixel uses.
class ValueSet {
public:
    explicit ValueSet(size_t size) : mWords((size + 63) / 64, 0), mSize(size) {}
    void Mark(uint32_t value) { mWords[value >> 6] |= uint64_t(1) << (value & 63); }
    // The lowest unmarked value; false when every value is taken.
    bool LowestFree(uint32_t& value) const
    {
        for (size_t i = 0; i < mWords.size(); ++i) {
            if (mWords[i] != ~uint64_t(0)) {
                for (int bit = 0; bit < 64; ++bit) {
                    if ((mWords[i] & (uint64_t(1) << bit)) == 0) {
                        value = uint32_t(i * 64 + size_t(bit));
                        return value < mSize;
                    }
                }
            }
        }
        return false;
    }

private:
    std::vector<uint64_t> mWords;
    size_t mSize;
};

// The rasterizer's code for a surface's pixel layout; 0 for a layout it has no routines for.
int32_t RasterFormatOf(const DDSURFACEDESC& desc)
{
    const DDPIXELFORMAT& format = desc.ddpfPixelFormat;
    const auto masks = [&](uint32_t red, uint32_t green, uint32_t blue) {
        return format.dwRBitMask == red && format.dwGBitMask == green && format.dwBBitMask == blue;
    };
    if (format.dwRGBBitCount == 32 && masks(0xFF0000, 0x00FF00, 0x0000FF))
        return kFormatRgb888;
    if (format.dwRGBBitCount == 16 && masks(0xF800, 0x07E0, 0x001F))
        return kFormatRgb565;
    if (format.dwRGBBitCount == 16 && masks(0x7C00, 0x03E0, 0x001F))
        return kFormatRgb555;
    return 0;
}

} // namespace

DDImage::DDImage(DDInterface* display)
    : MemoryImage(display != nullptr ? display->mApp : gKavoApp), mDDInterface(display)
{
    Init();
}

void DDImage::Init()
{
    mSurface = nullptr;
    if (mDDInterface != nullptr)
        mDDInterface->AddDDImage(this);
    mSurfaceSet = false;
    mVideoOnly = false;
    mVideoMemory = false;
    mWantDDSurface = false;
    mLockCount = 0;
}

DDImage::~DDImage()
{
    if (mSurface != nullptr)
        mSurface->Release();
    if (mDDInterface != nullptr)
        mDDInterface->RemoveDDImage(this);
}

bool DDImage::Check3D(const DDImage* image)
{
    const DDInterface* display = image->mDDInterface;
    return display != nullptr && display->mIs3D && image->mSurface != nullptr &&
           image->mSurface == display->mDrawSurface;
}

bool DDImage::Check3DImage(const Image* image)
{
    const auto* surfaceImage = dynamic_cast<const DDImage*>(image);
    return surfaceImage != nullptr && Check3D(surfaceImage);
}

// --- Surface and lock -------------------------------------------------------------------------

bool DDImage::LockSurface()
{
    if (Check3D(this))
        return false;
    if (mLockCount == 0) {
        mLockedSurfaceDesc = DDSURFACEDESC{};
        DirectDrawSurface* surface = GetSurface();
        if (surface == nullptr)
            return false;
        if (dd_failed(surface->Lock(nullptr, &mLockedSurfaceDesc, DDLOCK_WAIT)))
            return false;
    }
    ++mLockCount;
    return true;
}

bool DDImage::UnlockSurface()
{
    if (Check3D(this) || mLockCount <= 0)
        return false;
    if (--mLockCount == 0 && mSurface != nullptr)
        mSurface->Unlock(nullptr);
    return true;
}

void DDImage::SetSurface(DirectDrawSurface* surface)
{
    mSurfaceSet = true;
    if (surface != nullptr)
        surface->AddRef();
    if (mSurface != nullptr)
        mSurface->Release();
    mSurface = surface;
    mLockCount = 0;
    if (surface != nullptr) {
        DDSURFACEDESC desc;
        surface->GetSurfaceDesc(&desc);
        mWidth = int(desc.dwWidth);
        mHeight = int(desc.dwHeight);
    }
    mVideoOnly = false;
}

DirectDrawSurface* DDImage::GetSurface()
{
    if (mSurface == nullptr)
        GenerateDDSurface();
    return mSurface;
}

void DDImage::PrepareDDSurface()
{
    GenerateDDSurface();
}

bool DDImage::GenerateDDSurface()
{
    if (mSurface != nullptr)
        return true;
    if (mDDInterface == nullptr || mWidth <= 0 || mHeight <= 0)
        return false;
    CommitBits();
    if (mHasAlpha)
        return false;
    mWantDDSurface = true;
    if (mColorTable)
        MemoryImage::GetBits();

    DDSURFACEDESC desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.ddsCaps.dwCaps = mVideoMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;
    desc.dwWidth = uint32_t(mWidth);
    desc.dwHeight = uint32_t(mHeight);

    std::lock_guard lock(mDDInterface->mCritSect);
    if (dd_failed(mDDInterface->CreateSurface(&desc, &mSurface))) {
        mSurface = nullptr;
        return false;
    }
    // A surface that cannot be filled would pass for the image's pixels: it goes again.
    bool filled = LockSurface();
    if (filled) {
        const int bits = int(mLockedSurfaceDesc.ddpfPixelFormat.dwRGBBitCount);
        filled = bits == 16 ? FillSurface16(mLockedSurfaceDesc)
                            : bits == 32 ? FillSurface32(mLockedSurfaceDesc) : false;
        UnlockSurface();
    }
    if (!filled) {
        mSurface->Release();
        mSurface = nullptr;
        mLockCount = 0;
    }
    return filled;
}

bool DDImage::FillSurface16(const DDSURFACEDESC& desc)
{
    const NativeDisplay layout = LayoutOf(desc);
    const SurfaceTarget target = SurfaceTarget::FromDesc(desc);
    const uint32_t* bits = mBits.get();
    uint32_t key = 0;
    if (bits != nullptr) {
        std::vector<uint16_t> converted(GetPixelCount());
        bool haveCandidate = false;
        for (size_t i = 0; i < converted.size(); ++i) {
            converted[i] = uint16_t(ArgbToSurface(bits[i], layout, target.mRedMask, target.mGreenMask, target.mBlueMask));
            if (!haveCandidate && (bits[i] >> 24) < 255) {
                key = converted[i];
                haveCandidate = true;
            }
        }
        const bool keyed = mHasTrans;
        if (keyed) {
            bool clash = false;
            for (size_t i = 0; i < converted.size() && !clash; ++i)
                clash = (bits[i] >> 24) == 255 && converted[i] == key;
            if (clash) {
                ValueSet used(65536);
                for (size_t i = 0; i < converted.size(); ++i)
                    if ((bits[i] >> 24) > 0)
                        used.Mark(converted[i]);
                // With every value taken no key is free: the image stays in memory rather than
                // showing opaque pixels as holes.
                if (!used.LowestFree(key))
                    return false;
            }
        }
        for (int y = 0; y < mHeight; ++y) {
            uint16_t* row = target.Row16(y);
            const size_t start = size_t(y) * size_t(mWidth);
            for (int x = 0; x < mWidth; ++x) {
                const size_t i = start + size_t(x);
                row[x] = keyed && (bits[i] >> 24) < 255 ? uint16_t(key) : converted[i];
            }
        }
    }
    if (mHasTrans) {
        DDCOLORKEY colorKey{key, key};
        mSurface->SetColorKey(DDCKEY_SRCBLT, &colorKey);
    }
    return true;
}

bool DDImage::FillSurface32(const DDSURFACEDESC& desc)
{
    const NativeDisplay layout = LayoutOf(desc);
    const SurfaceTarget target = SurfaceTarget::FromDesc(desc);
    const uint32_t* bits = mBits.get();
    if (bits == nullptr)
        return true;
    const size_t count = GetPixelCount();
    auto convert = [&](uint32_t p) {
        return ArgbToSurface(p, layout, target.mRedMask, target.mGreenMask, target.mBlueMask);
    };
    if (!mHasTrans) {
        for (int y = 0; y < mHeight; ++y) {
            uint32_t* row = target.Row32(y);
            const uint32_t* from = bits + size_t(y) * size_t(mWidth);
            for (int x = 0; x < mWidth; ++x)
                row[x] = convert(from[x]);
        }
        return true;
    }
    uint32_t key = 0;
    for (size_t i = 0; i < count; ++i) {
        if ((bits[i] >> 24) < 255) {
            key = bits[i];
            break;
        }
    }
    bool clash = false;
    for (size_t i = 0; i < count && !clash; ++i)
        clash = (bits[i] >> 24) == 255 && (bits[i] & 0xFFFFFFu) == key;
    if (clash) {
        ValueSet used(size_t(1) << 24);
        for (size_t i = 0; i < count; ++i)
            if ((bits[i] >> 24) > 0)
                used.Mark(bits[i] & 0xFFFFFFu);
        if (!used.LowestFree(key))
            return false;
    }
    for (int y = 0; y < mHeight; ++y) {
        uint32_t* row = target.Row32(y);
        const uint32_t* from = bits + size_t(y) * size_t(mWidth);
        for (int x = 0; x < mWidth; ++x)
            row[x] = (from[x] >> 24) < 255 ? key : convert(from[x]);
    }
    DDCOLORKEY colorKey{key, key};
    mSurface->SetColorKey(DDCKEY_SRCBLT, &colorKey);
    return true;
}

void DDImage::DeleteDDSurface()
{
    if (mSurface == nullptr)
        return;
    if (!mColorTable && !mBits && mD3DData == nullptr) {
        GetBits();
        // Pixels that could not be read back stay in the surface.
        if (!mBits)
            return;
    }
    mSurface->Release();
    mSurface = nullptr;
    mLockCount = 0;
}

void DDImage::SetVideoMemory(bool videoMemory)
{
    if (videoMemory == mVideoMemory)
        return;
    mVideoMemory = videoMemory;
    GetBits();
    DeleteDDSurface();
}

void DDImage::DeleteAllNonSurfaceData()
{
    mBits.reset();
    mNativeAlphaData.reset();
    mRLAdditiveData.reset();
    mRLAlphaData.reset();
    mColorTable.reset();
    mColorIndices.reset();
}

// --- Memory-image operations ------------------------------------------------------------------

void DDImage::CommitBits()
{
    if (mSurface == nullptr)
        MemoryImage::CommitBits();
}

void DDImage::BitsChanged()
{
    MemoryImage::BitsChanged();
    // Drawing through the bits writes them back; any other change makes the surface stale.
    if (mSurface != nullptr && !mDrawingThroughBits) {
        mSurface->Release();
        mSurface = nullptr;
        mLockCount = 0;
    }
}

void DDImage::Create(int width, int height)
{
    mBits.reset();
    // The palettised form describes the old size.
    mColorIndices.reset();
    mColorTable.reset();
    mWidth = width;
    mHeight = height;
    BitsChanged();
}

uint32_t* DDImage::GetBits()
{
    if (mBits)
        return mBits.get();
    if (mSurface == nullptr)
        return MemoryImage::GetBits();
    return ReadBackBits();
}

uint32_t* DDImage::ReadBackBits()
{
    const size_t count = GetPixelCount();
    if (mVideoOnly || !LockSurface()) {
        // Nothing to read: zeros, while the surface keeps the pixels for a later read.
        mUnreadableBits = std::make_unique<uint32_t[]>(count + 1);
        mUnreadableBits[count] = kBitsMarker;
        return mUnreadableBits.get();
    }
    mBits = std::make_unique_for_overwrite<uint32_t[]>(count + 1);
    mBits[count] = kBitsMarker;
    uint32_t* out = mBits.get();
    const DDSURFACEDESC& desc = mLockedSurfaceDesc;
    const NativeDisplay layout = LayoutOf(desc);
    const SurfaceTarget target = SurfaceTarget::FromDesc(desc);
    const int depth = target.mBitsPerPixel;
    for (int y = 0; y < mHeight; ++y) {
        uint32_t* row = out + size_t(y) * size_t(mWidth);
        if (depth == 16) {
            const uint16_t* from = target.Row16(y);
            for (int x = 0; x < mWidth; ++x)
                row[x] = SurfaceToArgb(from[x], layout);
        } else if (depth == 32) {
            const uint32_t* from = target.Row32(y);
            for (int x = 0; x < mWidth; ++x)
                row[x] = SurfaceToArgb(from[x], layout);
        } else {
            std::fill_n(row, mWidth, 0u);
        }
    }
    UnlockSurface();
    mUnreadableBits.reset();
    return out;
}

void DDImage::PurgeBits()
{
    if (mSurfaceSet)
        return;
    mPurgeBits = true;
    CommitBits();
    if (mApp != nullptr && mApp->Is3DAccelerated()) {
        if (mSurface != nullptr) {
            GetBits();
            DeleteDDSurface();
        }
        MemoryImage::PurgeBits();
        return;
    }
    if (mWantDDSurface && GenerateDDSurface()) {
        mBits.reset();
        mColorIndices.reset();
        mColorTable.reset();
        return;
    }
    MemoryImage::PurgeBits();
}

void DDImage::ReInit()
{
    MemoryImage::ReInit();
    if (mWantDDSurface)
        GenerateDDSurface();
}

void DDImage::DeleteNativeData()
{
    if (mSurfaceSet)
        return;
    MemoryImage::DeleteNativeData();
    DeleteDDSurface();
}

void DDImage::DeleteExtraBuffers()
{
    if (mSurfaceSet)
        return;
    MemoryImage::DeleteExtraBuffers();
    DeleteDDSurface();
}

bool DDImage::Palletize()
{
    if (!MemoryImage::Palletize())
        return false;
    DeleteDDSurface();
    return true;
}

// --- Drawing ----------------------------------------------------------------------------------

void DDImage::WriteBitsToSurface()
{
    if (!mBits || !LockSurface())
        return;
    const DDSURFACEDESC& desc = mLockedSurfaceDesc;
    const NativeDisplay layout = LayoutOf(desc);
    const SurfaceTarget target = SurfaceTarget::FromDesc(desc);
    for (int y = 0; y < mHeight; ++y) {
        const uint32_t* from = mBits.get() + size_t(y) * size_t(mWidth);
        if (target.mBitsPerPixel == 16) {
            uint16_t* row = target.Row16(y);
            for (int x = 0; x < mWidth; ++x)
                row[x] = uint16_t(ArgbToSurface(from[x], layout, target.mRedMask, target.mGreenMask, target.mBlueMask));
        } else if (target.mBitsPerPixel == 32) {
            uint32_t* row = target.Row32(y);
            for (int x = 0; x < mWidth; ++x)
                row[x] = ArgbToSurface(from[x], layout, target.mRedMask, target.mGreenMask, target.mBlueMask);
        }
    }
    UnlockSurface();
}

void DDImage::DrawThroughBits(const std::function<void()>& draw)
{
    if (GetSurface() == nullptr) {
        draw();
        return;
    }
    GetBits();
    if (!mBits)
        return; // the surface cannot be read: nothing is drawn
    mDrawingThroughBits = true;
    draw();
    mDrawingThroughBits = false;
    WriteBitsToSurface();
    DeleteAllNonSurfaceData();
}

bool DDImage::OnSurfaceRoad() const
{
    return !mHasAlpha && !mHasTrans && (mDDInterface == nullptr || !mDDInterface->mIs3D);
}

bool DDImage::PolyFill(const Point* vertices, int count, const Rect& clip, const Color& color, int drawMode,
                       int offsetX, int offsetY, int)
{
    if (!Check3D(this))
        return false;
    mDDInterface->mD3DInterface->FillPoly(vertices, count, clip, color, drawMode, offsetX, offsetY);
    return true;
}

void DDImage::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    if (Check3D(this)) {
        mDDInterface->mD3DInterface->FillRect(rect, color, drawMode);
        return;
    }
    CommitBits();
    if (!OnSurfaceRoad()) {
        MemoryImage::FillRect(rect, color, drawMode);
    } else if (drawMode == DRAWMODE_NORMAL || drawMode == DRAWMODE_ADDITIVE) {
        DrawThroughBits([&] { MemoryImage::FillRect(rect, color, drawMode); });
    } else if (GetSurface() != nullptr) {
        DeleteAllNonSurfaceData();
    }
}

void DDImage::Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    const Rect dest = Rect(x, y, srcRect.mWidth, srcRect.mHeight).Intersection(Rect(0, 0, mWidth, mHeight));
    if (dest.mWidth == 0 || dest.mHeight == 0)
        return;
    src->mDrawn = true;
    const Rect clipped(srcRect.mX + dest.mX - x, srcRect.mY + dest.mY - y, dest.mWidth, dest.mHeight);
    CommitBits();
    if (Check3D(this)) {
        mDDInterface->mD3DInterface->Blt(src, float(dest.mX), float(dest.mY), clipped, color, drawMode, false);
        return;
    }
    const bool cursorImage = mDDInterface != nullptr && (this == mDDInterface->mOldCursorAreaImage.get() ||
                                                         this == mDDInterface->mNewCursorAreaImage.get());
    const bool surfaceRoad =
        !mHasAlpha && !mHasTrans && (mDDInterface == nullptr || !mDDInterface->mIs3D || cursorImage);
    if (!surfaceRoad) {
        MemoryImage::Blt(src, dest.mX, dest.mY, clipped, color, drawMode);
    } else if (drawMode == DRAWMODE_NORMAL || drawMode == DRAWMODE_ADDITIVE || drawMode == DRAWMODE_MULTIPLY) {
        DrawThroughBits([&] { MemoryImage::Blt(src, dest.mX, dest.mY, clipped, color, drawMode); });
    } else if (GetSurface() != nullptr) {
        DeleteAllNonSurfaceData();
    }
}

void DDImage::BltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    CommitBits();
    if (Check3D(this)) {
        mDDInterface->mD3DInterface->BltMirror(src, float(x), float(y), srcRect, color, drawMode, false);
    } else if (drawMode == DRAWMODE_NORMAL || drawMode == DRAWMODE_ADDITIVE) {
        DrawThroughBits([&] { MemoryImage::BltMirror(src, x, y, srcRect, color, drawMode); });
    } else if (GetSurface() != nullptr) {
        DeleteAllNonSurfaceData();
    }
}

void DDImage::BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                   int drawMode)
{
    src->mDrawn = true;
    if (!Check3D(this)) {
        BltRotated(src, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
        return;
    }
    const FRect dest(x, y, srcRect.mWidth, srcRect.mHeight);
    const FRect inside = dest.Intersection(FRect(clip.mX, clip.mY, clip.mWidth, clip.mHeight));
    D3DInterface& d3d = *mDDInterface->mD3DInterface;
    if (inside.mWidth == dest.mWidth && inside.mHeight == dest.mHeight)
        d3d.Blt(src, x, y, srcRect, color, drawMode, true);
    else if (inside.mWidth != 0 && inside.mHeight != 0)
        d3d.BltClipF(src, x, y, srcRect, clip, color, drawMode);
}

void DDImage::BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                         int drawMode, double angle, float centerX, float centerY)
{
    if (Check3D(this)) {
        mDDInterface->mD3DInterface->BltRotated(src, x, y, clip, color, drawMode, angle, centerX, centerY, srcRect);
        return;
    }
    CommitBits();
    auto draw = [&] { MemoryImage::BltRotated(src, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY); };
    OnSurfaceRoad() ? DrawThroughBits(draw) : draw();
}

void DDImage::StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                         const Color& color, int drawMode, bool fastStretch)
{
    if (Check3D(this)) {
        mDDInterface->mD3DInterface->StretchBlt(src, destRect, srcRect, clip, color, drawMode, fastStretch, false);
        return;
    }
    CommitBits();
    auto draw = [&] { MemoryImage::StretchBlt(src, destRect, srcRect, clip, color, drawMode, fastStretch); };
    OnSurfaceRoad() ? DrawThroughBits(draw) : draw();
}

void DDImage::StretchBltMirror(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                               const Color& color, int drawMode, bool fastStretch)
{
    if (Check3D(this)) {
        mDDInterface->mD3DInterface->StretchBlt(src, destRect, srcRect, clip, color, drawMode, fastStretch, true);
        return;
    }
    CommitBits();
    auto draw = [&] { MemoryImage::StretchBltMirror(src, destRect, srcRect, clip, color, drawMode, fastStretch); };
    OnSurfaceRoad() ? DrawThroughBits(draw) : draw();
}

void DDImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (Check3D(this)) {
        mDDInterface->mD3DInterface->DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    CommitBits();
    auto draw = [&] { MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode); };
    OnSurfaceRoad() ? DrawThroughBits(draw) : draw();
}

void DDImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (Check3D(this)) {
        mDDInterface->mD3DInterface->DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    CommitBits();
    auto draw = [&] { MemoryImage::DrawLineAA(x1, y1, x2, y2, color, drawMode); };
    OnSurfaceRoad() ? DrawThroughBits(draw) : draw();
}

template <typename OnSurface, typename OnBits>
void DDImage::RasterizeOnSurface(const OnSurface& onSurface, const OnBits& onBits)
{
    // No surface can be made (no display, or partial alpha): the memory image draws on its bits.
    if (GetSurface() == nullptr) {
        onBits();
        return;
    }
    if (!LockSurface())
        return;
    const int32_t code = RasterFormatOf(mLockedSurfaceDesc);
    if (code == 0) {
        // A layout the rasterizer cannot write: draw on the read-back bits instead.
        UnlockSurface();
        DrawThroughBits(onBits);
        return;
    }
    onSurface(mLockedSurfaceDesc.lpSurface, mLockedSurfaceDesc.lPitch, code);
    UnlockSurface();
    DeleteAllNonSurfaceData();
}

void DDImage::BltMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                        int drawMode, const Rect& srcRect, bool blend)
{
    src->mDrawn = true;
    if (Check3D(this)) {
        mDDInterface->mD3DInterface->BltTransformed(src, clip, color, drawMode, srcRect, matrix, blend, x, y, true);
        return;
    }
    RasterizeOnSurface(
        [&](void* pixels, int pitch, int32_t code) {
            BltMatrixHelper(src, x, y, matrix, clip, color, drawMode, srcRect, pixels, pitch, code, blend);
        },
        [&] { MemoryImage::BltMatrix(src, x, y, matrix, clip, color, drawMode, srcRect, blend); });
}

void DDImage::BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count, const Rect& clip,
                              const Color& color, int drawMode, float offsetX, float offsetY, bool blend)
{
    if (texture != nullptr)
        texture->mDrawn = true;
    if (Check3D(this)) {
        mDDInterface->mD3DInterface->DrawTrianglesTex(triangles, count, color, drawMode, texture, offsetX, offsetY,
                                                      blend);
        return;
    }
    RasterizeOnSurface(
        [&](void* pixels, int pitch, int32_t code) {
            BltTrianglesTexHelper(texture, triangles, count, clip, color, drawMode, pixels, pitch, code, offsetX,
                                  offsetY, blend);
        },
        [&] { MemoryImage::BltTrianglesTex(texture, triangles, count, clip, color, drawMode, offsetX, offsetY, blend); });
}

void DDImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                        const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                        int coverHeight)
{
    if (count == 0)
        return;
    DrawThroughBits([&] {
        MemoryImage::FillScanLinesWithCoverage(spans, count, color, drawMode, coverage, coverX, coverY, coverWidth,
                                               coverHeight);
    });
}

} // namespace Kavo
