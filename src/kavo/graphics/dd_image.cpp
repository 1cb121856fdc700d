/*
 * Keeps an image's pixels in a DirectDraw surface, in memory bits, or in both, and moves them
 * between the two. GetSurface builds the surface from the bits on demand, with a colour key
 * standing for transparency; GetBits reads the surface back when no bits are held. Changed bits
 * drop the surface, and purging may drop the bits once a surface holds the pixels, so each path
 * must keep one good copy. Surface access is counted through LockSurface and UnlockSurface, which
 * must be paired. Rotated blits and lines choose between Direct3D, the surface and memory for each
 * call.
 */
#include "kavo/graphics/dd_image.h"

#include <algorithm>
#include <vector>

#include "kavo/app/d3d_interface.h"
#include "kavo/app/dd_interface.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/surface_pixels.h"
#include "platform/video/direct_draw_surface.h"

namespace Kavo {

using namespace platform;

namespace {

// The channel layout of a locked surface, from its own masks.
NativeDisplay LayoutOf(const DDSURFACEDESC& desc) {
    NativeDisplay layout;
    const DDPIXELFORMAT& pf = desc.ddpfPixelFormat;
    layout.SetPixelFormat(int(pf.dwRGBBitCount), pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask);
    return layout;
}

// A bit per possible value, to find the lowest value no visible pixel uses.
class ValueSet {
public:
    // Rounds up to whole 64-bit words: 65536 values take 1024 words.
    explicit ValueSet(size_t size) : mWords((size + 63) / 64, 0), mSize(size) {}
    // Value 70 lands in word 1 (70 >> 6), bit 6 (70 & 63). The value must be below the size given,
    // as nothing checks the index.
    void Mark(uint32_t value) { mWords[value >> 6] |= uint64_t(1) << (value & 63); }
    // The lowest unmarked value; false when every value is taken.
    bool LowestFree(uint32_t& value) const {
        for (size_t i = 0; i < mWords.size(); ++i) {
            if (mWords[i] != ~uint64_t(0)) {
                for (int bit = 0; bit < 64; ++bit) {
                    if ((mWords[i] & (uint64_t(1) << bit)) == 0) {
                        value = uint32_t(i * 64 + size_t(bit));
                        // The last word can have spare bits beyond mSize; a free bit found there
                        // means that every real value is taken.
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

} // namespace

// Without a display the image falls back to the global application, and GenerateDDSurface then
// refuses to build a surface for it.
DDImage::DDImage(DDInterface* display)
    : MemoryImage(display != nullptr ? display->GetApp() : gKavoApp), mDDInterface(display) {
    Init();
}

void DDImage::Init() {
    // Cleared before the image is registered with the display, so the display is never handed an
    // image with an unset surface pointer.
    mSurface = nullptr;
    if (mDDInterface != nullptr)
        mDDInterface->AddDDImage(this);
    mSurfaceSet = false;
    mVideoOnly = false;
    mVideoMemory = false;
    mWantDDSurface = false;
    mLockCount = 0;
}

DDImage::~DDImage() {
    if (mSurface != nullptr)
        mSurface->Release();
    if (mDDInterface != nullptr)
        mDDInterface->RemoveDDImage(this);
}

// True only for the image that wraps the display's own draw surface while 3D is on. LockSurface
// and UnlockSurface refuse such an image.
bool DDImage::Check3D(const DDImage* image) {
    const DDInterface* display = image->mDDInterface;
    return display != nullptr && display->Is3D() && image->mSurface != nullptr &&
           image->mSurface == display->GetDrawSurface();
}

bool DDImage::Check3DImage(const Image* image) {
    const auto* surfaceImage = dynamic_cast<const DDImage*>(image);
    return surfaceImage != nullptr && Check3D(surfaceImage);
}

// --- Surface and lock -------------------------------------------------------------------------

bool DDImage::LockSurface() {
    // The draw surface in 3D mode is never locked for direct pixel access; callers must handle
    // false.
    if (Check3D(this))
        return false;
    // Only the outermost call locks the surface and fills mLockedSurfaceDesc; nested calls just
    // raise the count. A failure leaves the count alone, so it must not be matched by an
    // UnlockSurface.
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

bool DDImage::UnlockSurface() {
    if (Check3D(this) || mLockCount <= 0)
        return false;
    // Two LockSurface calls need two UnlockSurface calls: the count goes 2, 1, 0 and only the last
    // one unlocks the surface.
    if (--mLockCount == 0 && mSurface != nullptr)
        mSurface->Unlock(nullptr);
    return true;
}

bool DDImage::RelockSurface() {
    // Locks again without touching mLockCount, for a holder whose count still stands. The
    // descriptor is wiped first and again on failure, so no stale pixel pointer is left in it.
    mLockedSurfaceDesc = DDSURFACEDESC{};
    if (mSurface != nullptr && !dd_failed(mSurface->Lock(nullptr, &mLockedSurfaceDesc, DDLOCK_WAIT)))
        return true;
    mLockedSurfaceDesc = DDSURFACEDESC{};
    return false;
}

void DDImage::SetSurface(DirectDrawSurface* surface) {
    // From here on PurgeBits, DeleteNativeData and DeleteExtraBuffers return at once, leaving a
    // surface given from outside in place.
    mSurfaceSet = true;
    // The new reference is taken before the old one is dropped: if both are the same surface,
    // releasing first could destroy it.
    if (surface != nullptr)
        surface->AddRef();
    if (mSurface != nullptr)
        mSurface->Release();
    mSurface = surface;
    mLockCount = 0;
    // The image takes its size from the surface; a null surface leaves the old width and height
    // standing.
    if (surface != nullptr) {
        DDSURFACEDESC desc;
        surface->GetSurfaceDesc(&desc);
        mWidth = int(desc.dwWidth);
        mHeight = int(desc.dwHeight);
    }
    mVideoOnly = false;
}

std::optional<uint64_t> DDImage::SurfaceRevision() const {
    if (mSurface == nullptr)
        return std::nullopt;
    return mSurface->revision();
}

DirectDrawSurface* DDImage::GetSurface() {
    // Builds the surface on first use and may still return null, for example for an image with
    // alpha. The pointer comes without a reference of its own, so a caller that keeps it must add
    // one.
    if (mSurface == nullptr)
        GenerateDDSurface();
    return mSurface;
}

void DDImage::PrepareDDSurface() { GenerateDDSurface(); }

bool DDImage::GenerateDDSurface() {
    if (mSurface != nullptr)
        return true;
    if (mDDInterface == nullptr || mWidth <= 0 || mHeight <= 0)
        return false;
    // Must run while mSurface is still null, because the override does nothing once a surface
    // exists. mHasAlpha is read only after it.
    CommitBits();
    // A colour key can only show a pixel or skip it, so an image with partial alpha gets no
    // surface.
    if (mHasAlpha)
        return false;
    // Remembers that a surface was asked for, even if creating it fails below; PurgeBits and
    // ReInit use this to build one again.
    mWantDDSurface = true;
    // The fills read mBits directly, so an image held with a colour table has the base class
    // provide its bits first.
    if (mColorTable)
        MemoryImage::GetBits();

    DDSURFACEDESC desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.ddsCaps.dwCaps = mVideoMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;
    desc.dwWidth = uint32_t(mWidth);
    desc.dwHeight = uint32_t(mHeight);

    // Held to the end of the function, so creation, filling and a possible release all happen
    // under the display's lock.
    std::lock_guard lock(mDDInterface->GetCritSect());
    if (dd_failed(mDDInterface->CreateSurface(&desc, &mSurface))) {
        mSurface = nullptr;
        return false;
    }
    // A surface that cannot be filled goes again: kept, it would pass for the image's pixels, and the
    // next drawing onto it (or PurgeBits) would free the bits that still hold them.
    bool filled = LockSurface();
    // Only 16-bit and 32-bit surfaces can be filled; with any other depth the image stays in
    // memory.
    if (filled) {
        const int bits = int(mLockedSurfaceDesc.ddpfPixelFormat.dwRGBBitCount);
        filled = bits == 16   ? FillSurface16(mLockedSurfaceDesc)
                 : bits == 32 ? FillSurface32(mLockedSurfaceDesc)
                              : false;
        UnlockSurface();
    }
    if (!filled) {
        mSurface->Release();
        mSurface = nullptr;
        mLockCount = 0;
    }
    return filled;
}

bool DDImage::FillSurface16(const DDSURFACEDESC& desc) {
    const NativeDisplay layout = LayoutOf(desc);
    const SurfaceTarget target = SurfaceTarget::FromDesc(desc);
    const uint32_t* bits = mBits.get();
    // If no pixel has alpha below 255 the key stays 0, and it still goes through the clash test
    // below when mHasTrans is set.
    uint32_t key = 0;
    if (bits != nullptr) {
        std::vector<uint16_t> converted(GetPixelCount());
        bool haveCandidate = false;
        for (size_t i = 0; i < converted.size(); ++i) {
            converted[i] =
                uint16_t(ArgbToSurface(bits[i], layout, target.mRedMask, target.mGreenMask, target.mBlueMask));
            // The first pixel that is not fully opaque offers its converted value as the key,
            // which often avoids the search for a free one.
            if (!haveCandidate && (bits[i] >> 24) < 255) {
                key = converted[i];
                haveCandidate = true;
            }
        }
        const bool keyed = mHasTrans;
        if (keyed) {
            // The test compares converted values, since different ARGB colours can fall on the
            // same 16-bit value. If a transparent pixel and an opaque black one both convert to 0,
            // key 0 would punch holes in the black.
            bool clash = false;
            for (size_t i = 0; i < converted.size() && !clash; ++i)
                clash = (bits[i] >> 24) == 255 && converted[i] == key;
            if (clash) {
                // Marks the values of all pixels with some alpha, then takes the lowest one left.
                // With only 0 and 1 in use, the key becomes 2.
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
                // All pixels below full alpha become the key, so none of them keeps a colour of
                // its own on the surface.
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

bool DDImage::FillSurface32(const DDSURFACEDESC& desc) {
    const NativeDisplay layout = LayoutOf(desc);
    const SurfaceTarget target = SurfaceTarget::FromDesc(desc);
    const uint32_t* bits = mBits.get();
    // With no bits there is nothing to copy; the fill counts as done and the surface's contents
    // are left as they were created.
    if (bits == nullptr)
        return true;
    const size_t count = GetPixelCount();
    auto convert = [&](uint32_t p) {
        return ArgbToSurface(p, layout, target.mRedMask, target.mGreenMask, target.mBlueMask);
    };
    // Without transparency each pixel is converted directly and no colour key is set.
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
        // One bit for each 24-bit colour comes to 2 MiB, so the set is built only when the first
        // key clashes.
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

void DDImage::DeleteDDSurface() {
    if (mSurface == nullptr)
        return;
    // The surface may hold the only copy of the pixels. They are read back first unless a colour
    // table, bits or Direct3D data exist.
    if (!mColorTable && !mBits && mD3DData == nullptr) {
        GetBits();
        // Pixels that could not be read back stay in the surface.
        if (!mBits)
            return;
    }
    // Callers cannot count on reaching this point: after a failed read-back, mSurface is still set
    // when the method returns.
    mSurface->Release();
    mSurface = nullptr;
    mLockCount = 0;
}

void DDImage::SetVideoMemory(bool videoMemory) {
    if (videoMemory == mVideoMemory)
        return;
    mVideoMemory = videoMemory;
    // Pixels are fetched before the surface goes; the next GetSurface then builds one in the newly
    // chosen kind of memory.
    GetBits();
    DeleteDDSurface();
}

void DDImage::DeleteAllNonSurfaceData() {
    // Nothing here checks that a surface exists, so the caller must be sure that the pixels are
    // held there before dropping the rest.
    mBits.reset();
    mNativeAlphaData.reset();
    mRLAdditiveData.reset();
    mRLAlphaData.reset();
    DropKeptBuffers();
    DropPalettisedForm();
}

// --- Memory-image operations ------------------------------------------------------------------

void DDImage::CommitBits() {
    // While a surface exists the base class's commit is skipped, leaving the image's flags as they
    // were.
    if (mSurface == nullptr)
        MemoryImage::CommitBits();
}

void DDImage::BitsChanged() {
    MemoryImage::BitsChanged();
    // Changed bits make the surface stale.
    if (mSurface != nullptr) {
        // Released directly, not through DeleteDDSurface, which would read the outdated pixels
        // back when mBits is empty, as it is after Create.
        mSurface->Release();
        mSurface = nullptr;
        mLockCount = 0;
    }
}

void DDImage::Create(int width, int height) {
    mBits.reset();
    // The palettised form describes the old size.
    DropPalettisedForm();
    mWidth = width;
    mHeight = height;
    // No pixels are allocated here. This call drops the old surface, so a later GetBits cannot
    // read it back at the new size.
    BitsChanged();
}

uint32_t* DDImage::GetBits() {
    // Held bits win over the surface, and the surface is not told of writes through this pointer:
    // call BitsChanged after writing, or it keeps showing the old pixels.
    if (mBits)
        return mBits.get();
    if (mSurface == nullptr)
        return MemoryImage::GetBits();
    return ReadBackBits();
}

const uint32_t* DDImage::GetBlendColors(const NativeDisplay& display) {
    // Bits read back from a surface carry no transparency flags of their own.
    if (mSurface != nullptr)
        return GetNativeAlphaData(display);
    return MemoryImage::GetBlendColors(display);
}

uint32_t* DDImage::ReadBackBits() {
    const size_t count = GetPixelCount();
    // Nothing to read: none, while the surface keeps the pixels for a later read.
    if (mVideoOnly || !LockSurface())
        return nullptr;
    // One extra word after the pixels holds kBitsMarker: a 4 x 3 image gets 13 words, with the
    // marker at index 12.
    mBits = std::make_unique_for_overwrite<uint32_t[]>(count + 1);
    mBits[count] = kBitsMarker;
    ForgetBilinearQuads();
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
            // A depth other than 16 or 32 reads as zero pixels, yet the call still succeeds.
            std::fill_n(row, mWidth, 0u);
        }
    }
    UnlockSurface();
    return out;
}

void DDImage::PurgeBits() {
    if (mSurfaceSet)
        return;
    mPurgeBits = true;
    CommitBits();
    // With 3D acceleration the surface is not the place to keep pixels: they are read back and the
    // surface dropped before the base class purges.
    if (mApp != nullptr && mApp->Is3DAccelerated()) {
        if (mSurface != nullptr) {
            GetBits();
            DeleteDDSurface();
        }
        MemoryImage::PurgeBits();
        return;
    }
    // Without acceleration the surface becomes the only copy. GenerateDDSurface returns true at
    // once if one exists; if none can be built, the bits are left to the base class.
    if (mWantDDSurface && GenerateDDSurface()) {
        mBits.reset();
        DropPalettisedForm();
        return;
    }
    MemoryImage::PurgeBits();
}

void DDImage::ReInit() {
    MemoryImage::ReInit();
    // Only images that once got as far as asking for a surface have one built again.
    if (mWantDDSurface)
        GenerateDDSurface();
}

void DDImage::DeleteNativeData() {
    if (mSurfaceSet)
        return;
    MemoryImage::DeleteNativeData();
    DeleteDDSurface();
}

void DDImage::DeleteExtraBuffers() {
    if (mSurfaceSet)
        return;
    MemoryImage::DeleteExtraBuffers();
    DeleteDDSurface();
}

bool DDImage::Palletize() {
    if (!MemoryImage::Palletize())
        return false;
    // Reached only once the base class has palettised the image; on failure the surface stays as
    // it was.
    DeleteDDSurface();
    return true;
}

// --- Drawing ----------------------------------------------------------------------------------

void DDImage::BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                         int drawMode, double angle, float centerX, float centerY) {
    // Set before any early return, so the source counts as drawn even when this image is
    // video-only and nothing is painted.
    src->mDrawn = true;
    if (mVideoOnly)
        return;
    switch (ChooseDrawRoad()) {
    case DrawRoad::Direct3D:
        Direct3D().BltRotated(src, x, y, clip, color, drawMode, angle, centerX, centerY, srcRect);
        return;
    case DrawRoad::Surface:
        SurfaceBltRotated(src, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
        return;
    case DrawRoad::Memory:
        MemoryImage::BltRotated(src, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
        return;
    case DrawRoad::Nothing: return;
    }
}

void DDImage::StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                         int drawMode, bool fastStretch) {
    // No road is chosen at this point, unlike in BltRotated; the last argument only says whether
    // to mirror.
    SurfaceStretchBlt(src, destRect, srcRect, clip, color, drawMode, fastStretch, false);
}

void DDImage::StretchBltMirror(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                               const Color& color, int drawMode, bool fastStretch) {
    SurfaceStretchBlt(src, destRect, srcRect, clip, color, drawMode, fastStretch, true);
}

void DDImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    DrawLineOnRoad(x1, y1, x2, y2, color, drawMode, false);
}

void DDImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    DrawLineOnRoad(x1, y1, x2, y2, color, drawMode, true);
}

void DDImage::DrawLineOnRoad(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                             bool antiAliased) {
    switch (ChooseDrawRoad()) {
    // The Direct3D road takes no anti-aliasing flag, so DrawLine and DrawLineAA give the same line
    // there.
    case DrawRoad::Direct3D: Direct3D().DrawLine(x1, y1, x2, y2, color, drawMode); return;
    case DrawRoad::Surface: SurfaceDrawLine(x1, y1, x2, y2, color, drawMode, antiAliased); return;
    case DrawRoad::Memory:
        // Off the surface the line is the bits' one-pixel line, not an anti-aliased one.
        MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    case DrawRoad::Nothing: return;
    }
}

} // namespace Kavo
