#pragma once
// The surface image: a memory image whose pixels can also live in a surface of
// the display. It keeps them in up to two forms and moves them between: the
// surface is made on demand from the bits, the bits are read back from the
// surface when missing, and drawing onto the surface drops the memory copies.
//
// Drawing: each call picks its road (ChooseDrawRoad): Direct3D on the
// display's 3D draw surface, the surface loops on the locked surface
// (LockedSurface), or the memory image's drawing on the bits.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/surface_canvas.h"
#include "platform/video/dd_types.h"

namespace platform {
class DirectDrawSurface;
} // namespace platform

namespace Kavo {

class D3DInterface;
class DDInterface;

class DDImage : public MemoryImage {
public:
    explicit DDImage(DDInterface* display);
    ~DDImage() override;
    DDImage(const DDImage&) = delete;
    DDImage& operator=(const DDImage&) = delete;

    // True when the display draws through Direct3D and this image is its draw surface.
    static bool Check3D(const DDImage* image);
    static bool Check3DImage(const Image* image);

    bool PolyFill(const Point* vertices, int count, const Rect& clip, const Color& color, int drawMode, int offsetX,
                  int offsetY, int unused) override;
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                   const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                   int coverHeight) override;
    void Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
              int drawMode) override;
    void BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                    int drawMode, double angle, float centerX, float centerY) override;
    void StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                    int drawMode, bool fastStretch) override;
    void BltMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                   int drawMode, const Rect& srcRect, bool blend) override;
    void BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count, const Rect& clip,
                         const Color& color, int drawMode, float offsetX, float offsetY, bool blend) override;
    void BltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void StretchBltMirror(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                          int drawMode, bool fastStretch) override;

    void PurgeBits() override;
    void DeleteExtraBuffers() override;
    void ReInit() override;
    void BitsChanged() override;
    void CommitBits() override;
    void DeleteNativeData() override;
    void Create(int width, int height) override;
    uint32_t* GetBits() override;
    const uint32_t* GetBlendColors(const NativeDisplay& display) override;
    bool Palletize() override;

    // The surface loops (they draw nothing on a video-only image or when the lock fails).
    virtual void NormalFillRect(const Rect& rect, const Color& color);
    virtual void AdditiveFillRect(const Rect& rect, const Color& color);
    virtual void NormalBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    virtual void AdditiveBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    virtual void NormalMirrorBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    virtual void AdditiveMirrorBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    void MultiplyBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color);

    virtual void SetVideoMemory(bool videoMemory);
    virtual void PrepareDDSurface();
    // Counted lock of the surface: only the first takes DirectDraw's lock and fills mLockedSurfaceDesc.
    // False in 3D mode, without a surface, or when DirectDraw's lock fails.
    virtual bool LockSurface();
    virtual bool UnlockSurface();
    // Wraps a surface made elsewhere (adds a reference) and takes its size.
    virtual void SetSurface(platform::DirectDrawSurface* surface);

    // Where one drawing call happens; Nothing when it is the memory road but the bits cannot be read.
    enum class DrawRoad {
        Direct3D,
        Surface,
        Memory,
        Nothing
    };
    // Commits the bits, then: Direct3D when Check3D holds; the memory road for an image with partial
    // alpha or transparency, while the display is in 3D mode (unless `cursorAreasOnSurface` and this
    // is one of the display's cursor-area images), or when no surface can be made; else the surface.
    // Every drawing entry chooses here.
    DrawRoad ChooseDrawRoad(bool cursorAreasOnSurface = false);
    // The display's Direct3D interface; only on the Direct3D road.
    D3DInterface& Direct3D() const;
    bool IsCursorAreaImage() const;
    // Ends a surface road: the surface holds the only current pixels. Without a surface nothing is
    // dropped, so that no pixels are lost.
    void EndSurfaceDraw();

    // The surface made on demand and locked for one loop, with the canvas the loops draw on.
    // Unlocks when it goes. Not locked in 3D mode, without a display or surface, or when the lock fails.
    class LockedSurface {
    public:
        explicit LockedSurface(DDImage& image);
        ~LockedSurface();
        LockedSurface(const LockedSurface&) = delete;
        LockedSurface& operator=(const LockedSurface&) = delete;
        explicit operator bool() const { return mLocked; }
        const SurfaceCanvas& Canvas() const { return mCanvas; }

    private:
        DDImage& mImage;
        bool mLocked = false;
        SurfaceCanvas mCanvas;
    };

    // Surface loops of the one-pixel and anti-aliased lines, each between a lock and an unlock of its
    // own. End points outside the surface draw nothing. The additive anti-aliased line draws nothing.
    virtual void NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    virtual void AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    virtual void NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color);
    virtual void AdditiveDrawLineAA(double x1, double y1, double x2, double y2, const Color& color);

    // The surface roads: a straight line as one rectangle, else the line loop of the draw mode
    // (dd_image_line.cpp); the rotated blit from its destination rectangle on (dd_image_rotate.cpp);
    // the stretched blits, from the 3D test on (dd_image_stretch.cpp).
    void SurfaceDrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                         bool antiAliased);
    void SurfaceBltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                           int drawMode, double angle, float centerX, float centerY);
    void SurfaceStretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                           int drawMode, bool fastStretch, bool mirror);

    bool GenerateDDSurface();
    platform::DirectDrawSurface* GetSurface();
    bool HasSurface() const { return mSurface != nullptr; }
    // The surface's revision; none without a surface.
    std::optional<uint64_t> SurfaceRevision() const;
    // A cursor drawn into the frame and taken out again: the surface at revision `after` holds the
    // pixels it held at `before`.
    void NoteRevisionRestored(uint64_t before, uint64_t after) { mRestoredRevision = {before, after}; }
    // The earliest revision whose pixels the surface held at `revision`.
    uint64_t FrameRevisionAt(uint64_t revision) const {
        return revision == mRestoredRevision.second ? mRestoredRevision.first : revision;
    }
    void DeleteDDSurface();
    void DeleteAllNonSurfaceData();

    // The display whose surfaces, pixel format and lock this image uses; null once it is gone.
    DDInterface* GetDisplay() const { return mDDInterface; }
    // Called by the display's destructor: the image no longer reaches back into it.
    void DetachFromDisplay() { mDDInterface = nullptr; }
    // Nested LockSurface calls not yet undone, and the description the first of them filled.
    int32_t GetLockCount() const { return mLockCount; }
    const platform::DDSURFACEDESC& GetLockedSurfaceDesc() const { return mLockedSurfaceDesc; }
    // Drawing goes to a video-memory-only buffer: set by the display on its screen image (with the
    // video-memory flag), cleared by SetSurface. The one-pixel lines and fills draw nothing then.
    bool IsVideoOnly() const { return mVideoOnly; }
    void SetVideoOnly(bool videoOnly) { mVideoOnly = mVideoMemory = videoOnly; }
    bool IsVideoMemory() const { return mVideoMemory; }
    // Set the first time GenerateDDSurface passes its alpha test, or by a loader that knows the image
    // may live in a surface; never cleared.
    bool WantsDDSurface() const { return mWantDDSurface; }
    void WantDDSurface() { mWantDDSurface = true; }

protected:
    // A derived image that locks its own kind of surface keeps these as LockSurface does.
    int32_t mLockCount = 0;
    platform::DDSURFACEDESC mLockedSurfaceDesc;

private:
    DDInterface* mDDInterface;
    platform::DirectDrawSurface* mSurface = nullptr;
    // The last restoration noted: {before, after}; none at first (no surface has revision 0 twice).
    std::pair<uint64_t, uint64_t> mRestoredRevision{0, 0};
    bool mSurfaceSet = false;
    bool mVideoOnly = false;
    bool mVideoMemory = false;
    bool mWantDDSurface = false;

    void Init();
    // DirectDraw's own blitter from the source's surface, with its colour key when it has transparency.
    void BltThroughDirectDraw(DDImage& source, const Rect& dest, const Rect& srcRect);
    // The 3D road of the coverage spans: drawn into a memory image, then blitted.
    void FillScanLinesThroughImage(const Span* spans, int count, const Color& color, int drawMode,
                                   const uint8_t* coverage, int coverX, int coverY, int coverWidth, int coverHeight);

    void DrawLineOnRoad(double x1, double y1, double x2, double y2, const Color& color, int drawMode, bool antiAliased);
    // Takes DirectDraw's lock again after a blit by DirectDraw under a held lock; on failure the
    // description is cleared so that the loops under that lock see no pixels.
    bool RelockSurface();
    // DirectDraw's blit from the source's surface into this one (both exist), with the source's colour
    // key when it has transparency. A lock held by the caller lets go around it and is taken again
    // through RelockSurface, the count unchanged; false when that re-lock failed.
    bool BltSurfaceThroughDirectDraw(platform::RECT& dest, const DDImage& source, platform::RECT& srcRect);
    bool FillSurface16(const platform::DDSURFACEDESC& desc);
    bool FillSurface32(const platform::DDSURFACEDESC& desc);
    uint32_t* ReadBackBits();
};

} // namespace Kavo
