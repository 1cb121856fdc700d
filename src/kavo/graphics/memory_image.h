#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "kavo/graphics/image.h"
#include "kavo/graphics/native_display.h"

namespace Kavo {

class KavoAppBase;

// An image whose pixels live in memory. The master form is an array of 0xAARRGGBB pixels followed by
// the marker word; from it the image builds on demand, once until the pixels change, the derived
// forms that blitters and the display need: an 8-bit palettised form, a premultiplied copy in the
// display's layout, run-length tables of alpha and additive classes, and the corner quads of the
// rotated blits. BitsChanged drops them.
class MemoryImage : public Image {
public:
    static constexpr uint32_t kBitsMarker = 0x4BEEFADE;

    // Texture hints, read only by the display's 3D interface.
    enum TextureHint : uint32_t {
        TEXTURE_MIN_SUBDIVIDE = 1,
        TEXTURE_PREFER_A4R4G4B4 = 4,
        TEXTURE_PREFER_A8R8G8B8 = 8,
    };

    // The state the drawing roads, loaders and tests read.
    KavoAppBase* GetApp() const { return mApp; }
    // Called by the application's destructor: the image no longer reaches back into it.
    void DetachFromApp() { mApp = nullptr; }
    // True while the 32-bit bits exist (GetBits builds them when they do not).
    bool HasBits() const { return mBits != nullptr; }
    // The palettised form: 256 colours and a byte per pixel; both null when the image has none.
    const uint32_t* GetColorTable() const { return mColorTable.get(); }
    const uint8_t* GetColorIndices() const { return mColorIndices.get(); }
    // The palettised form's pixels as 0xAARRGGBB words, for blits that read a vector step of pixels at
    // once: built on first use and dropped with the other derived forms. Null for an image that is not
    // palettised or has more than kMaxExpandedPixels pixels, whose palettised form saves that memory.
    const uint32_t* GetExpandedColors();
    static constexpr size_t kMaxExpandedPixels = size_t(1) << 18;
    // The 32-bit bits as bilinear corner quads (BlendRows::BuildBilinearQuads), four words a pixel, which the
    // rotated blits read in place of the pixels. Built when asked a second time for the same bits, so that an
    // image changed at every draw never pays for them; kept until the bits change. Null until then, and for an
    // image without bits, palettised, or of more than kMaxBilinearQuadPixels pixels.
    const uint32_t* GetBilinearQuads();
    static constexpr size_t kMaxBilinearQuadPixels = size_t(1) << 18;
    // Some pixel has alpha 0; some pixel has alpha strictly between 0 and 255 (as of CommitBits).
    bool HasTrans() const { return mHasTrans; }
    bool HasAlpha() const { return mHasAlpha; }
    // The transparency flags are out of date until the next CommitBits.
    bool HasBitsChanged() const { return mBitsChanged; }
    int32_t GetBitsChangedCount() const { return mBitsChangedCount; }
    bool IsVolatile() const { return mIsVolatile; }
    // The image mode was set by SetImageMode rather than found by CommitBits.
    bool IsForcedMode() const { return mForcedMode; }
    bool HasNativeAlphaData() const { return mNativeAlphaData != nullptr; }
    bool HasRLAlphaData() const { return mRLAlphaData != nullptr; }
    bool HasRLAdditiveData() const { return mRLAdditiveData != nullptr; }
    // Wishes a loader leaves on the image: free the bits once other forms stand in for them
    // (PurgeBits), keep a palettised form (ReInit), and the texture hints.
    bool GetPurgeBits() const { return mPurgeBits; }
    void SetPurgeBits(bool purge) { mPurgeBits = purge; }
    bool GetWantPal() const { return mWantPal; }
    void SetWantPal(bool wantPal) { mWantPal = wantPal; }
    uint32_t GetD3DFlags() const { return mD3DFlags; }
    void SetD3DFlags(uint32_t flags) { mD3DFlags = flags; }
    // The texture data the display's 3D interface keeps for this image; it owns it.
    void* Get3DData() const { return mD3DData; }
    void Set3DData(void* data) { mD3DData = data; }

    MemoryImage();
    explicit MemoryImage(KavoAppBase* app);
    MemoryImage(const MemoryImage& other);
    ~MemoryImage() override;

    size_t GetPixelCount() const;
    // True when the pixels can be read: palettised, or GetBits answers bits. A source that cannot be
    // read is not drawn.
    bool PixelsReadable();

    virtual uint32_t* GetNativeAlphaData(const NativeDisplay& display);
    // The colours a software blit reads: an opaque picture's own bits where the display keeps their
    // layout (premultiplying them changes nothing, so no copy is made), else GetNativeAlphaData.
    virtual const uint32_t* GetBlendColors(const NativeDisplay& display);
    virtual uint8_t* GetRLAlphaData();
    virtual uint8_t* GetRLAdditiveData(const NativeDisplay& display);
    virtual void PurgeBits();
    virtual void DeleteSWBuffers();
    virtual void Delete3DBuffers();
    virtual void DeleteExtraBuffers();
    virtual void ReInit();
    virtual void BitsChanged();
    virtual void CommitBits();
    virtual void DeleteNativeData();
    virtual void Clear();
    virtual void SetBits(const uint32_t* bits, int width, int height, bool commitBits = true);
    // As SetBits, taking a buffer of width * height + 1 words as it is instead of copying it; its
    // last word becomes the marker.
    void TakeBits(std::unique_ptr<uint32_t[]> bits, int width, int height, bool commitBits = true);
    virtual void Create(int width, int height);
    // MemoryImage's Create then Clear; an image of that size keeps its pixels' memory, cleared, so
    // that a scratch image used again costs no fresh pages.
    void CreateCleared(int width, int height);
    // The 32-bit pixels; none when they cannot be read (a surface image whose surface cannot be locked).
    virtual uint32_t* GetBits();
    virtual void SetImageMode(bool hasTrans, bool hasAlpha);
    virtual void SetVolatile(bool isVolatile);
    virtual bool Palletize();

    // Drawing, in software on the 32-bit bits. Each starts with GetBits and ends with BitsChanged.
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void ClearRect(const Rect& rect) override;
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
    // Matrix and textured-triangle blits through the triangle rasterizer, on the bits.
    void BltMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                   int drawMode, const Rect& srcRect, bool blend) override;
    void BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count, const Rect& clip,
                         const Color& color, int drawMode, float offsetX, float offsetY, bool blend) override;
    // The rasterizer's side of those blits onto any pixel buffer of `dest` with the given pitch in
    // bytes and pixel-format code (0x8888, 0x888, 0x565, 0x555). The clip must lie inside `dest`.
    static void BltMatrixHelper(Image* dest, Image* src, float x, float y, const Matrix3& matrix, const Rect& clip,
                                const Color& color, int drawMode, const Rect& srcRect, void* bits, int pitch,
                                int formatCode, bool blend);
    static void BltTrianglesTexHelper(Image* dest, Image* texture, const TriVertex (*triangles)[3], int count,
                                      const Rect& clip, const Color& color, int drawMode, void* bits, int pitch,
                                      int formatCode, float offsetX, float offsetY, bool blend);

    // A horizontal or vertical line as a one-pixel rectangle; false for any other line.
    bool FillStraightLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    void NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    void AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    void NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color);
    void NormalBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    void AdditiveBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    // The clipped source rectangle of a stretch into destRect clipped to `clip`; false when nothing
    // is left. The mirrored form takes the part clipped off at the right for the source x.
    static bool StretchBltClipHelper(const Rect& srcRect, const Rect& clip, const Rect& destRect, FRect& clippedSrc,
                                     Rect& clippedDest);
    static bool StretchBltMirrorHelper(const Rect& srcRect, const Rect& clip, const Rect& destRect, FRect& clippedSrc,
                                       Rect& clippedDest);
    // The destination rectangle of a rotated blit: the bounding box of the rotated source rectangle
    // (corners mapped in single precision), cut to the clip rectangle; false when nothing is left.
    static bool BltRotatedHelper(float x, float y, const Rect& srcRect, const Rect& clip, double angle, float centerX,
                                 float centerY, FRect& destRect);
    void FastStretchBlt(MemoryImage* src, const Rect& destRect, const FRect& srcRect, const Color& color);
    void SlowStretchBlt(MemoryImage* src, const Rect& destRect, const FRect& srcRect);

protected:
    std::unique_ptr<uint32_t[]> mBits; // width * height + 1 words, marker last; null when not built
    int32_t mBitsChangedCount = 0;
    void* mD3DData = nullptr; // owned by the display's 3D interface
    uint32_t mD3DFlags = 0;
    std::unique_ptr<uint32_t[]> mColorTable;  // 256 entries, with mColorIndices: the palettised form
    std::unique_ptr<uint8_t[]> mColorIndices; // width * height bytes
    std::unique_ptr<uint32_t[]> mExpandedColors; // the palettised form as words, see GetExpandedColors
    bool mForcedMode = false;
    bool mHasTrans = false; // some pixel has alpha 0
    bool mHasAlpha = false; // some pixel has alpha strictly between 0 and 255
    bool mIsVolatile = false;
    bool mPurgeBits = false;
    bool mWantPal = false;
    std::unique_ptr<uint32_t[]> mNativeAlphaData; // premultiplied, per pixel or per colour-table entry
    std::unique_ptr<uint8_t[]> mRLAlphaData;
    std::unique_ptr<uint8_t[]> mRLAdditiveData;
    // The corner quads and how far they follow the bits; the buffer outlives a change of the bits.
    enum class QuadsState : uint8_t { Unasked, Asked, Built };
    std::unique_ptr<uint32_t[]> mBilinearQuads;
    size_t mBilinearQuadPixels = 0;
    QuadsState mQuadsState = QuadsState::Unasked;
    bool mBitsChanged = false; // the transparency flags are out of date
    KavoAppBase* mApp = nullptr;

    // The buffer of a derived form, kept when a change of the pixels drops the form, and the length of the
    // form last made: the next form of that length is refreshed in it. An image changed at every frame would
    // otherwise take fresh pages for its forms at every draw.
    template <typename T>
    struct KeptBuffer {
        std::unique_ptr<T[]> mData;
        size_t mCount = 0;
    };
    KeptBuffer<uint32_t> mKeptNativeAlpha;
    KeptBuffer<uint8_t> mKeptRLAlpha;
    // Frees the kept buffers with the forms (a purge of memory).
    void DropKeptBuffers();

    // The bits were made anew: the corner quads no longer follow them.
    void ForgetBilinearQuads() { mQuadsState = QuadsState::Unasked; }

    // Drops the palettised form with what is derived from it alone.
    void DropPalettisedForm();

private:
    void Init();
    // The blits from a source known to be a memory image.
    void NormalBltFrom(MemoryImage* src, int x, int y, const Rect& srcRect, const Color& color);
    void AdditiveBltFrom(MemoryImage* src, int x, int y, const Rect& srcRect, const Color& color);
    void AllocBits();
};

// The layout of the global application's display (32-bit ARGB when there is none).
const NativeDisplay& GlobalNativeDisplay();

} // namespace Kavo
