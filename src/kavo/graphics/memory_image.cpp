/*
 * Holds an image's pixels as plain 32-bit colours, as palette indices or as a premultiplied native
 * copy, and converts between these forms on request. GetBits yields the plain colours, rebuilding
 * them from another form when they were given up; the native copy, run lengths and bilinear quads
 * are derived from the pixels and cached. Code that writes through the pointer from GetBits has to
 * call BitsChanged afterwards, or the cached forms go on showing the old pixels. CommitBits then
 * rescans the alphas the next time the transparency flags are needed. An image with an app
 * registers there for its lifetime, so the app must outlive it.
 */
#include "kavo/graphics/memory_image.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/alpha_runs.h"
#include "kavo/graphics/bilinear_rows.h"
#include "kavo/graphics/blit_clip.h"
#include "kavo/graphics/premultiply_rows.h"
#include "kavo/graphics/quantize_colors.h"

namespace Kavo {

namespace {

template <typename T>
std::unique_ptr<T[]> CopyBuffer(const std::unique_ptr<T[]>& from, size_t count) {
    if (!from)
        return nullptr;
    auto copy = std::make_unique_for_overwrite<T[]>(count);
    std::memcpy(copy.get(), from.get(), count * sizeof(T));
    return copy;
}

// A buffer of `count` for a derived form: the kept one when it has that length.
template <typename T, typename Kept>
std::unique_ptr<T[]> FormBuffer(Kept& kept, size_t count) {
    const bool reuse = kept.mData && kept.mCount == count;
    kept.mCount = count;
    if (reuse)
        return std::move(kept.mData);
    // The unsuitable buffer is freed before the new one is allocated, so the two never take up
    // memory together.
    kept.mData.reset();
    return std::make_unique_for_overwrite<T[]>(count);
}

// Moves a dropped form's buffer to `kept`; its length is the one FormBuffer or the copy recorded.
template <typename T, typename Kept>
void KeepForm(std::unique_ptr<T[]>& form, Kept& kept) {
    if (form)
        kept.mData = std::move(form);
}

// Fills one byte per pixel with the number of pixels from this one to the end of its run of equal
// classes in the row, capped at 255; runs never cross a row end.
template <typename ClassOf>
void BuildRunLengths(uint8_t* out, int width, int height, ClassOf classOf) {
    for (int y = 0; y < height; ++y) {
        const size_t row = static_cast<size_t>(y) * width;
        // The scan goes from right to left, so a pixel's run extends its right neighbour's:
        // classes 1 1 0 give 2 1 1. The count itself is not capped, only the stored byte, so a
        // reader of a long run meets 255 and continues from the pixel it reaches.
        int run = 0;
        int nextClass = -1;
        for (int x = width - 1; x >= 0; --x) {
            int cls = classOf(row + x);
            run = cls == nextClass ? run + 1 : 1;
            nextClass = cls;
            out[row + x] = static_cast<uint8_t>(std::min(run, 255));
        }
    }
}

// The run lengths of a row of one class: the distance to the row's end, capped at 255.
void CountDownToRowEnd(uint8_t* out, int width) {
    static constexpr std::array<uint8_t, 255> descending = [] {
        std::array<uint8_t, 255> values{};
        for (int i = 0; i < 255; ++i)
            values[size_t(i)] = uint8_t(255 - i);
        return values;
    }();
    // A row of 300 gets 45 bytes of 255 and then the whole table, 255 down to 1. A row of 3 gets
    // no leading bytes and copies from entry 252, which gives 3 2 1.
    const int capped = std::max(width - 255, 0);
    std::memset(out, 255, size_t(capped));
    std::memcpy(out + capped, descending.data() + (255 - (width - capped)), size_t(width - capped));
}

// The palettised form's colours, eight indices read at once.
void ExpandIndices(const uint8_t* indices, const uint32_t* table, size_t count, uint32_t* out) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t eight;
        std::memcpy(&eight, indices + i, 8);
#pragma GCC unroll 8
        // The lowest byte of the word is taken first, which is the first index in memory on a
        // little-endian processor.
        for (int k = 0; k < 8; ++k)
            out[i + size_t(k)] = table[(eight >> (8 * k)) & 0xFF];
    }
    for (; i < count; ++i)
        out[i] = table[indices[i]];
}

// Scales each channel by (alpha + 1) / 256 and packs it in the display's layout, with the alpha
// left in the top byte. Alpha 255 multiplies by 256 / 256 and so keeps the colour exactly; alpha 0
// gives 0 for every channel; alpha 127 turns 200 into 200 * 128 >> 8 = 100.
inline uint32_t Premultiply(uint32_t color, const NativeDisplay& d) {
    uint32_t a1 = (color >> 24) + 1;
    auto channel = [&](uint32_t c, uint32_t mask, int bits, int shift) {
        return ((((c * a1) >> 8) >> (8 - bits)) << shift) & mask;
    };
    return (color & 0xFF000000) | channel((color >> 16) & 0xFF, d.mRedMask, d.mRedBits, d.mRedShift) |
           channel((color >> 8) & 0xFF, d.mGreenMask, d.mGreenBits, d.mGreenShift) |
           channel(color & 0xFF, d.mBlueMask, d.mBlueBits, d.mBlueShift);
}

// Reverses Premultiply as far as the stored bits allow. With alpha 127 a stored 100 comes back as
// 100 * 256 / 128 = 200, but with alpha 1 a channel of 200 was stored as 1 and comes back as 128.
// The divisor is alpha + 1, so alpha 0 needs no special case.
inline uint32_t Unpremultiply(uint32_t pixel, const NativeDisplay& d) {
    uint32_t a1 = (pixel >> 24) + 1;
    auto channel = [&](uint32_t mask, int bits, int shift) {
        return ((mask & ((mask & pixel) * 256u / a1)) * 256u) >> (shift + bits);
    };
    return (pixel & 0xFF000000) | (channel(d.mRedMask, d.mRedBits, d.mRedShift) << 16) |
           (channel(d.mGreenMask, d.mGreenBits, d.mGreenShift) << 8) | channel(d.mBlueMask, d.mBlueBits, d.mBlueShift);
}

} // namespace

// Images can be used before an app exists or without one; they then work in the 8888 layout.
const NativeDisplay& GlobalNativeDisplay() {
    static const NativeDisplay argb8888 = NativeDisplay::Argb8888();
    return gKavoApp ? gKavoApp->GetNativeDisplay() : argb8888;
}

MemoryImage::MemoryImage() : mApp(gKavoApp) { Init(); }

MemoryImage::MemoryImage(KavoAppBase* app) : mApp(app) { Init(); }

void MemoryImage::Init() {
    if (mApp)
        mApp->AddMemoryImage(this);
}

MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other),
      mBitsChangedCount(other.mBitsChangedCount),
      mD3DFlags(other.mD3DFlags),
      mForcedMode(other.mForcedMode),
      mHasTrans(other.mHasTrans),
      mHasAlpha(other.mHasAlpha),
      mIsVolatile(other.mIsVolatile),
      mPurgeBits(other.mPurgeBits),
      mWantPal(other.mWantPal),
      mBitsChanged(other.mBitsChanged),
      mApp(other.mApp) {
    // An image held only as native or 3D data lends its rebuilt bits for the copy and ends as it was.
    auto& source = const_cast<MemoryImage&>(other);
    // Palette or bits can be copied as they stand. Without either, GetBits rebuilds the bits in
    // the source, which is why the const is cast away.
    const bool borrowBits = !source.mBits && !source.mColorTable;
    if (borrowBits)
        source.GetBits();

    const size_t pixels = other.GetPixelCount();
    // One element more than the pixels, so that the end marker written by AllocBits is copied too.
    mBits = CopyBuffer(source.mBits, pixels + 1);
    mColorTable = CopyBuffer(source.mColorTable, 256);
    mColorIndices = CopyBuffer(source.mColorIndices, pixels);
    mNativeAlphaData = CopyBuffer(source.mNativeAlphaData, source.mColorTable ? 256 : pixels);
    // KeepForm moves a buffer without noting its length, so the length has to be recorded here for
    // a later FormBuffer to compare. A palettised image's native copy has 256 entries, one per
    // table colour, not one per pixel.
    mKeptNativeAlpha.mCount = source.mColorTable ? 256 : pixels;
    mRLAlphaData = CopyBuffer(source.mRLAlphaData, pixels);
    mKeptRLAlpha.mCount = pixels;
    mRLAdditiveData = CopyBuffer(source.mRLAdditiveData, pixels);

    if (borrowBits)
        source.mBits.reset();
    Init();
}

MemoryImage::~MemoryImage() {
    if (mApp)
        mApp->RemoveMemoryImage(this);
}

// A zero or negative side counts as no pixels. Both sides are widened before the multiplication so
// that large images do not overflow int.
size_t MemoryImage::GetPixelCount() const {
    if (mWidth <= 0 || mHeight <= 0)
        return 0;
    return static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight);
}

// Leaves the pixels unset; the caller fills them. The marker takes one element past the last
// pixel, so even an empty image gets a buffer that is not null.
void MemoryImage::AllocBits() {
    const size_t pixels = GetPixelCount();
    mBits = std::make_unique_for_overwrite<uint32_t[]>(pixels + 1);
    mBits[pixels] = kBitsMarker;
    ForgetBilinearQuads();
}

// Makes the plain colours the image's form again. Bits rebuilt from the native copy are only close
// to the originals where alpha is low, and they assume the copy was made for the global display.
// With no source at all the image becomes transparent black.
uint32_t* MemoryImage::GetBits() {
    if (mBits)
        return mBits.get();
    AllocBits();
    const size_t pixels = GetPixelCount();
    uint32_t* bits = mBits.get();
    if (mColorTable) {
        ExpandIndices(mColorIndices.get(), mColorTable.get(), pixels, bits);
        DropPalettisedForm();
        // This copy held the 256 premultiplied table colours. Once the palette is gone it would be
        // read as one entry per pixel, beyond its end.
        mNativeAlphaData.reset();
    } else if (mNativeAlphaData) {
        const NativeDisplay& display = GlobalNativeDisplay();
        for (size_t i = 0; i < pixels; ++i)
            bits[i] = Unpremultiply(mNativeAlphaData[i], display);
    } else {
        // No texture read-back exists without the 3D path.
        std::fill_n(bits, pixels, 0u);
    }
    return bits;
}

// The alpha scan is only flagged here, so several edits in a row cost one scan. The native copy
// and the alpha runs hand over their buffers, which lets an image redrawn at the same size rebuild
// them without allocating.
void MemoryImage::BitsChanged() {
    mBitsChanged = true;
    ++mBitsChangedCount;
    mExpandedColors.reset();
    ForgetBilinearQuads();
    KeepForm(mNativeAlphaData, mKeptNativeAlpha);
    KeepForm(mRLAlphaData, mKeptRLAlpha);
    mRLAdditiveData.reset();
}

void MemoryImage::DropKeptBuffers() {
    mKeptNativeAlpha.mData.reset();
    mKeptRLAlpha.mData.reset();
    mBilinearQuads.reset();
    // GetBilinearQuads allocates only when this count differs from the image's, so it must return
    // to 0 along with the freed buffer.
    mBilinearQuadPixels = 0;
    ForgetBilinearQuads();
}

// Sets mHasTrans when some alpha is 0 and mHasAlpha when some alpha is 1 to 254. For a palettised
// image all 256 table entries are scanned, so a colour that no pixel uses counts as well. Modes
// set by SetImageMode are left alone.
void MemoryImage::CommitBits() {
    if (!mBitsChanged || mForcedMode)
        return;
    if (mBits || mColorTable) {
        const uint32_t* colors = mBits ? mBits.get() : mColorTable.get();
        const size_t count = mBits ? GetPixelCount() : 256;
        // Whole blocks are classed without a branch a pixel; the scan ends after the block in which
        // both kinds have been met.
        constexpr size_t block = 64;
        uint32_t transparent = 0;
        uint32_t partial = 0;
        const auto scan = [&](const uint32_t* pixels, size_t n) {
            for (size_t i = 0; i < n; ++i) {
                const uint32_t alpha = pixels[i] >> 24;
                transparent |= uint32_t(alpha == 0);
                partial |= uint32_t(alpha - 1u < 254u);
            }
        };
        size_t i = 0;
        for (; i + block <= count && !(transparent && partial); i += block)
            scan(colors + i, block);
        // The rest is shorter than a block: 100 pixels are one block of 64 and then 36.
        if (!(transparent && partial))
            scan(colors + i, count - i);
        mHasTrans = transparent != 0;
        mHasAlpha = partial != 0;
    } else {
        mHasTrans = true;
        mHasAlpha = false;
    }
    mBitsChanged = false;
}

void MemoryImage::DropPalettisedForm() {
    mColorIndices.reset();
    mColorTable.reset();
    mExpandedColors.reset();
}

// Gives a palettised image's colours without giving up the palette, as GetBits would. The result
// is null for an image that has no palette or is too large, so callers need another way to read
// it.
const uint32_t* MemoryImage::GetExpandedColors() {
    if (mExpandedColors || !mColorTable || GetPixelCount() > kMaxExpandedPixels)
        return mExpandedColors.get();
    const size_t pixels = GetPixelCount();
    mExpandedColors = std::make_unique_for_overwrite<uint32_t[]>(pixels);
    ExpandIndices(mColorIndices.get(), mColorTable.get(), pixels, mExpandedColors.get());
    return mExpandedColors.get();
}

const uint32_t* MemoryImage::GetBilinearQuads() {
    if (mColorTable)
        return nullptr;
    // Bits dropped (a surface image drawn on, a purge) come back as new ones.
    if (!mBits)
        ForgetBilinearQuads();
    else if (mQuadsState == QuadsState::Built)
        return mBilinearQuads.get();
    const size_t pixels = GetPixelCount();
    if (pixels == 0 || pixels > kMaxBilinearQuadPixels)
        return nullptr;
    // The first request is only noted and gets null; a later one builds the table. An image asked
    // for once thus never pays for four colours per pixel.
    if (mQuadsState == QuadsState::Unasked) {
        mQuadsState = QuadsState::Asked;
        return nullptr;
    }
    const uint32_t* bits = GetBits();
    if (bits == nullptr)
        return nullptr;
    if (mBilinearQuadPixels != pixels) {
        mBilinearQuads = std::make_unique_for_overwrite<uint32_t[]>(pixels * 4);
        mBilinearQuadPixels = pixels;
    }
    BlendRows::BuildBilinearQuads(bits, mWidth, mHeight, mBilinearQuads.get());
    mQuadsState = QuadsState::Built;
    return mBilinearQuads.get();
}

// The palette is tested first because GetBits would expand it and drop it.
bool MemoryImage::PixelsReadable() { return mColorTable != nullptr || GetBits() != nullptr; }

// The result has one entry per pixel, or 256 entries to be looked up by colour index when the
// image is palettised. The display matters only while the copy is built: a cached copy is returned
// whatever layout is passed, so a change of layout calls for DeleteNativeData first.
uint32_t* MemoryImage::GetNativeAlphaData(const NativeDisplay& display) {
    if (mNativeAlphaData)
        return mNativeAlphaData.get();
    CommitBits();
    if (mColorTable) {
        mNativeAlphaData = FormBuffer<uint32_t>(mKeptNativeAlpha, 256);
        for (int i = 0; i < 256; ++i)
            mNativeAlphaData[i] = Premultiply(mColorTable[i], display);
    } else {
        const uint32_t* bits = GetBits();
        if (bits == nullptr)
            return nullptr;
        const size_t pixels = GetPixelCount();
        mNativeAlphaData = FormBuffer<uint32_t>(mKeptNativeAlpha, pixels);
        if (IsLayout8888(display))
            PremultiplyRow8888(mNativeAlphaData.get(), bits, pixels);
        else
            for (size_t i = 0; i < pixels; ++i)
                mNativeAlphaData[i] = Premultiply(bits[i], display);
    }
    return mNativeAlphaData.get();
}

const uint32_t* MemoryImage::GetBlendColors(const NativeDisplay& display) {
    // Premultiplying an opaque colour in the 8888 layout changes nothing, so the bits can serve
    // directly and no copy is made. Forced modes are excluded because their flags say nothing
    // certain about the pixels.
    if (!mNativeAlphaData && !mColorTable && mBits && !mForcedMode && IsLayout8888(display)) {
        CommitBits();
        if (!mHasAlpha && !mHasTrans)
            return mBits.get();
    }
    return GetNativeAlphaData(display);
}

uint8_t* MemoryImage::GetRLAlphaData() {
    CommitBits();
    if (mRLAlphaData)
        return mRLAlphaData.get();
    // Unpalettised: the native copy or the bits; pixels that cannot be read give no table.
    const uint32_t* colors = mColorTable ? nullptr : mNativeAlphaData ? mNativeAlphaData.get() : GetBits();
    // Either source will do, because premultiplying keeps the alpha byte.
    if (!mColorTable && colors == nullptr)
        return nullptr;
    mRLAlphaData = FormBuffer<uint8_t>(mKeptRLAlpha, GetPixelCount());
    uint8_t* out = mRLAlphaData.get();
    if (!mForcedMode && !mHasTrans && !mHasAlpha) {
        // Found opaque throughout by the commit: every row is one run.
        for (int y = 0; y < mHeight && mWidth > 0; ++y)
            CountDownToRowEnd(out + size_t(y) * size_t(mWidth), mWidth);
    } else if (mColorTable) {
        AlphaRuns::FromIndices(mColorIndices.get(), mColorTable.get(), mWidth, mHeight, out);
    } else {
        AlphaRuns::FromPixels(colors, mWidth, mHeight, out);
    }
    return mRLAlphaData.get();
}

// Splits each row into runs of pixels whose native colour is zero and runs of those whose colour
// is not; adding a zero colour changes nothing. The native copy is used because premultiplying has
// already brought transparent pixels to zero, whatever colour they had.
uint8_t* MemoryImage::GetRLAdditiveData(const NativeDisplay& display) {
    if (mRLAdditiveData)
        return mRLAdditiveData.get();
    const uint32_t* native = GetNativeAlphaData(display);
    if (native == nullptr)
        return nullptr;
    mRLAdditiveData = std::make_unique_for_overwrite<uint8_t[]>(GetPixelCount());
    if (mColorTable) {
        const uint8_t* indices = mColorIndices.get();
        BuildRunLengths(mRLAdditiveData.get(), mWidth, mHeight,
                        [&](size_t i) { return (native[indices[i]] & 0xFFFFFF) != 0 ? 1 : 0; });
    } else {
        BuildRunLengths(mRLAdditiveData.get(), mWidth, mHeight,
                        [&](size_t i) { return (native[i] & 0xFFFFFF) != 0 ? 1 : 0; });
    }
    return mRLAdditiveData.get();
}

void MemoryImage::PurgeBits() {
    mPurgeBits = true;
    if (mApp && mApp->Is3DAccelerated()) {
        // Only a texture may stand in for the freed forms.
        if (mD3DData) {
            mBits.reset();
            DropPalettisedForm();
        }
        return;
    }
    if (!mBits && !mColorIndices)
        return;
    // The native copy has to exist before the bits go, since GetBits later rebuilds them from it.
    GetNativeAlphaData(GlobalNativeDisplay());
    mBits.reset();
    if (mD3DData) {
        DropPalettisedForm();
    }
}

void MemoryImage::DeleteSWBuffers() {
    // The native copy may be the only form left. Without this step the next GetBits would find no
    // source and return transparent black.
    if (!mBits && !mColorIndices)
        GetBits();
    mNativeAlphaData.reset();
    mRLAdditiveData.reset();
    mRLAlphaData.reset();
    DropKeptBuffers();
}

void MemoryImage::Delete3DBuffers() {
    if (mApp)
        mApp->Remove3DData(this);
}

void MemoryImage::DeleteExtraBuffers() {
    DeleteSWBuffers();
    Delete3DBuffers();
}

void MemoryImage::ReInit() {
    // Palletize comes first because it reads the bits that PurgeBits frees; the other way round it
    // would work on colours rebuilt with rounding losses.
    if (mWantPal)
        Palletize();
    if (mPurgeBits)
        PurgeBits();
}

// Drops what depends on the display's layout. The alpha runs stay, as alpha is the same in every
// layout, while the additive runs were computed from native colours.
void MemoryImage::DeleteNativeData() {
    if (!mBits && !mColorIndices)
        GetBits();
    mNativeAlphaData.reset();
    mRLAdditiveData.reset();
}

void MemoryImage::Clear() {
    uint32_t* bits = GetBits();
    std::fill_n(bits, GetPixelCount(), 0u);
    BitsChanged();
}

// The buffer must not be null and needs width * height + 1 elements, as the end marker is written
// after the last pixel. The size is set first because GetPixelCount reads it.
void MemoryImage::TakeBits(std::unique_ptr<uint32_t[]> bits, int width, int height, bool commitBits) {
    DropPalettisedForm();
    mWidth = width;
    mHeight = height;
    mBits = std::move(bits);
    mBits[GetPixelCount()] = kBitsMarker;
    BitsChanged();
    if (commitBits)
        CommitBits();
}

void MemoryImage::CreateCleared(int width, int height) {
    // A plain image of the same size keeps its buffer, so pointers from GetBits stay valid.
    // Otherwise Create frees the old forms and GetBits in Clear allocates anew.
    if (!mBits || mColorTable || width != mWidth || height != mHeight) {
        MemoryImage::Create(width, height);
    } else {
        mHasTrans = true;
        mHasAlpha = true;
    }
    Clear();
}

void MemoryImage::SetBits(const uint32_t* bits, int width, int height, bool commitBits) {
    // Passing the image's own buffer does nothing and does not mark it changed; after writing into
    // it, call BitsChanged.
    if (bits == mBits.get())
        return;
    DropPalettisedForm();
    if (width != mWidth || height != mHeight || !mBits) {
        mWidth = width;
        mHeight = height;
        AllocBits();
    }
    if (bits)
        std::memcpy(mBits.get(), bits, GetPixelCount() * sizeof(uint32_t));
    else
        std::fill_n(mBits.get(), GetPixelCount(), 0u);
    BitsChanged();
    if (commitBits)
        CommitBits();
}

void MemoryImage::Create(int width, int height) {
    mBits.reset();
    // The palettised form describes the old size: keeping it would let GetBits read past its indices.
    DropPalettisedForm();
    mWidth = width;
    mHeight = height;
    mHasTrans = true;
    mHasAlpha = true;
    // Besides flagging the change, this takes away the native copy of the old size, so the next
    // GetBits fills the new size with transparent black and does not read the old copy.
    BitsChanged();
}

// From here on CommitBits leaves both flags as given, even when the pixels change.
void MemoryImage::SetImageMode(bool hasTrans, bool hasAlpha) {
    mForcedMode = true;
    mHasTrans = hasTrans;
    mHasAlpha = hasAlpha;
}

void MemoryImage::SetVolatile(bool isVolatile) { mIsVolatile = isVolatile; }

bool MemoryImage::Palletize() {
    // The flags are taken from the pixels now, while the bits are still there, and not from the
    // table later.
    CommitBits();
    if (mColorTable)
        return true;
    const uint32_t* bits = GetBits();
    mColorIndices = std::make_unique_for_overwrite<uint8_t[]>(GetPixelCount());
    mColorTable = std::make_unique<uint32_t[]>(256);
    if (!QuantizeColors(bits, mWidth, mHeight, mColorIndices.get(), mColorTable.get())) {
        DropPalettisedForm();
        // Keeps ReInit from trying again. After a success mWantPal stays set even if GetBits drops
        // the palette, so ReInit can restore it.
        mWantPal = false;
        return false;
    }
    mBits.reset();
    // This copy has one entry per pixel, but a palettised image's is indexed by colour, so it must
    // be rebuilt from the table.
    mNativeAlphaData.reset();
    mWantPal = true;
    return true;
}

void MemoryImage::ClearRect(const Rect& rect) {
    uint32_t* bits = GetBits();
    Rect r = ClampToImage(rect, mWidth, mHeight);
    // The condition holds only when a rectangle with an area was altered by clamping; an empty one
    // does not count as clipped.
    CheckClipped(rect.mWidth > 0 && rect.mHeight > 0 && !(r == rect), "MemoryImage::ClearRect");
    for (int y = 0; y < r.mHeight; ++y)
        std::fill_n(bits + static_cast<size_t>(r.mY + y) * mWidth + r.mX, r.mWidth, 0u);
    BitsChanged();
}

} // namespace Kavo
