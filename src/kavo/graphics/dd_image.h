#pragma once
// The surface image: a memory image whose pixels can also live in a surface of
// the display. It keeps them in up to two forms and moves them between: the
// surface is made on demand from the bits, the bits are read back from the
// surface when missing, and drawing onto the surface drops the memory copies.
//
// Drawing: until the surface loops exist, a call that would take them draws
// with the memory image's own operation on the surface's read-back bits and
// writes the result back into the surface. Matrix and triangle blits draw on
// the locked surface itself through the triangle rasterizer.
#include <cstdint>
#include <functional>
#include <memory>

#include "kavo/graphics/memory_image.h"
#include "platform/video/dd_types.h"

namespace platform {
class DirectDrawSurface;
} // namespace platform

namespace Kavo {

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
    void StretchBltMirror(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                          const Color& color, int drawMode, bool fastStretch) override;

    void PurgeBits() override;
    void DeleteExtraBuffers() override;
    void ReInit() override;
    void BitsChanged() override;
    void CommitBits() override;
    void DeleteNativeData() override;
    void Create(int width, int height) override;
    uint32_t* GetBits() override;
    bool Palletize() override;

    virtual void SetVideoMemory(bool videoMemory);
    virtual void PrepareDDSurface();
    // Counted lock of the surface: only the first takes DirectDraw's lock and fills mLockedSurfaceDesc.
    // False in 3D mode, without a surface, or when DirectDraw's lock fails.
    virtual bool LockSurface();
    virtual bool UnlockSurface();
    // Wraps a surface made elsewhere (adds a reference) and takes its size.
    virtual void SetSurface(platform::DirectDrawSurface* surface);

    bool GenerateDDSurface();
    platform::DirectDrawSurface* GetSurface();
    bool HasSurface() const { return mSurface != nullptr; }
    void DeleteDDSurface();
    void DeleteAllNonSurfaceData();

    // Null once the display is gone.
    DDInterface* mDDInterface;
    platform::DirectDrawSurface* mSurface = nullptr;
    bool mSurfaceSet = false;
    bool mVideoOnly = false;
    bool mVideoMemory = false;
    bool mWantDDSurface = false;
    int32_t mLockCount = 0;
    platform::DDSURFACEDESC mLockedSurfaceDesc;

private:
    void Init();
    bool FillSurface16(const platform::DDSURFACEDESC& desc);
    bool FillSurface32(const platform::DDSURFACEDESC& desc);
    uint32_t* ReadBackBits();
    // Draws with `draw` (a memory-image operation) on the surface's pixels, or on the bits alone
    // when there is no surface to draw on.
    void DrawThroughBits(const std::function<void()>& draw);
    void WriteBitsToSurface();
    // Matrix and triangle blits: on the locked surface through the rasterizer (`onSurface` gets its
    // first pixel, pitch and format code), else `onBits` on the memory image. A template, so that
    // a blit per frame allocates nothing.
    template <typename OnSurface, typename OnBits>
    void RasterizeOnSurface(const OnSurface& onSurface, const OnBits& onBits);
    bool OnSurfaceRoad() const;

    // Zeros handed out when the surface cannot be read; the surface keeps the real pixels.
    std::unique_ptr<uint32_t[]> mUnreadableBits;
    bool mDrawingThroughBits = false;
};

} // namespace Kavo
