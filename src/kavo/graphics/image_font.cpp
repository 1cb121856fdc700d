/*
 * Draws and measures text with glyphs cut from layered images. GenerateActiveLayers picks the
 * layers of the shared FontData that suit the point size and tags, and scales their glyphs where
 * needed. Setters that change these only clear mLayersReady; Prepare rebuilds the layers at the
 * next measuring or drawing. DrawText queues one record per character and layer into buckets by
 * draw order, then draws the buckets from low to high. The queue is global, so one lock is held
 * for the whole draw.
 */
#include "kavo/graphics/image_font.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/common.h"
#include "kavo/critical_section.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/imagelib/image.h"

namespace Kavo {
namespace {

// One queued glyph of a draw call.
struct FontRenderRecord {
    // Borrowed from the active layer; null when the layer has no glyph image, and then the record
    // draws nothing.
    MemoryImage* mImage;
    int mX;
    int mY;
    Rect mSrcRect;
    int mDrawMode; // -1 keeps the context's mode
    Color mColor;
    FontRenderRecord* mNext;
};

// A linked list through mNext. The tail lets a record be appended without a walk, which keeps
// equal orders in the order they were queued.
struct RenderBucket {
    FontRenderRecord* mHead;
    FontRenderRecord* mTail;
};

// The glyph queue: records in blocks and one bucket per draw order, shared by every draw (under
// the lock). The first block is made at start-up; a text that needs more records gets further blocks,
// which are kept, so that drawing allocates nothing once the longest text has been drawn.
constexpr size_t kGlyphBlock = 4096;
FontRenderRecord gFontRenderPool[kGlyphBlock];
// Buckets hold pointers to records. The blocks are allocated one by one, so growing this vector
// does not move records already queued.
std::vector<std::unique_ptr<FontRenderRecord[]>> gFontRenderBlocks;
RenderBucket gRenderBuckets[256];
CriticalSection gFontRenderLock;

// Record `index` of the queue, its block made when it is the first use of it.
FontRenderRecord& QueuedRecord(size_t index) {
    if (index < kGlyphBlock)
        return gFontRenderPool[index];
    // Indices must be asked for in rising order without gaps, since at most one block is added per
    // call. Index 10000 lies in further block 1, slot 1808.
    const size_t block = index / kGlyphBlock - 1;
    if (block == gFontRenderBlocks.size())
        gFontRenderBlocks.push_back(std::make_unique<FontRenderRecord[]>(kGlyphBlock));
    return gFontRenderBlocks[block][index % kGlyphBlock];
}

const CharData kNoCharData;

// A character's data in a layer: its own page, else page 0; a character in neither has no glyph
// and no advance.
const CharData& FindCharData(const FontLayer& layer, char16_t c) {
    // The fall-back applies only when the whole page is missing, and reads the slot of page 0 with
    // the same offset. A page that exists is used even if its slot is empty.
    const CharPage* page = layer.mCharPages[c / kCharPageSize].get();
    if (page == nullptr)
        page = layer.mCharPages[0].get();
    return page == nullptr ? kNoCharData : (*page)[c % kCharPageSize];
}

// Kerning is stored with the first character of a pair and looked up by the second.
int KerningOf(const CharData& data, char16_t next) {
    auto it = data.mKerning.find(next);
    return it == data.mKerning.end() ? 0 : it->second;
}

int Channel(int color, int mult, int add) {
    // 200 with a multiplier of 128 and an addend of 10 gives 100 + 10 = 110. The sum is made in 64
    // bits, as descriptor values may be large.
    return static_cast<int>(std::clamp<int64_t>(int64_t(color) * mult / 255 + add, INT32_MIN, 255));
}

// Descriptor values may be anything: glyph positions, sizes and advances are held within this many
// pixels (far beyond any screen), so that sums of a few of them cannot overflow.
constexpr int kMaxExtent = 1 << 24;

int Limit(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, -kMaxExtent, kMaxExtent)); }

// Truncation toward zero, within the limit.
int Trunc(double value) {
    // std::clamp lets a NaN through, and converting one to int is undefined.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp<double>(value, -kMaxExtent, kMaxExtent));
}

int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The widest scaled glyph image made; glyphs are laid out in a single row.
constexpr int64_t kMaxScaledSide = 1 << 20;

// A scaled glyph side: negative sizes are empty, and no side exceeds what an image can hold.
int ScaledSize(double size) { return size > 0 ? static_cast<int>(std::min<double>(size, kMaxScaledSide)) : 0; }

bool Contains(const std::vector<std::wstring>& tags, const std::wstring& tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

KavoAppBase* AppOf(const FontLayer& layer) {
    // A strip font has no application of its own: the process's serves it.
    return layer.mFontData->mApp != nullptr ? layer.mFontData->mApp : gKavoApp;
}

// Tags are stored and looked up in upper case, which makes the tag methods ignore case.
std::wstring FoldTag(const std::string& tag) { return WStringToUpper(StringToWString(tag)); }

// The kerned widths of the text's characters, each after the one before it, summed.
template <typename Text, typename KernedWidth>
int KernedTextWidth(const Text& text, KernedWidth kernedWidth) {
    // A previous character of 0 stands for none, so the first one gets no kerning. The 64-bit sum
    // keeps a long text from overflowing.
    int64_t width = 0;
    for (size_t i = 0; i < text.size(); ++i)
        width += kernedWidth(text[i], i == 0 ? 0 : text[i - 1]);
    return ClampToInt(width);
}

} // namespace

ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : mBaseFontLayer(other.mBaseFontLayer), mGlyphImage(other.mGlyphImage), mOwnsGlyphImage(other.mOwnsGlyphImage) {
    // The member list copied the pointer. An owned image needs a copy of its own, or both
    // destructors would delete the same one; an image that is not owned stays shared with the font
    // data.
    if (mOwnsGlyphImage && mGlyphImage != nullptr) {
        KavoAppBase* app = AppOf(*mBaseFontLayer);
        mGlyphImage = app != nullptr ? app->CopyImage(other.mGlyphImage) : new MemoryImage(*other.mGlyphImage);
    }
    for (int page = 0; page < kCharPageCount; ++page)
        if (other.mGlyphRects[page])
            mGlyphRects[page] = std::make_unique<GlyphRectPage>(*other.mGlyphRects[page]);
}

ActiveFontLayer::~ActiveFontLayer() {
    if (mOwnsGlyphImage)
        delete mGlyphImage;
}

// Uses the same page fall-back as FindCharData, so a character's rectangle and its metrics come
// from the same slot. Null means that page 0 is missing as well.
const Rect* ActiveFontLayer::FindRect(char16_t c) const {
    const GlyphRectPage* page = mGlyphRects[c / kCharPageSize].get();
    if (page == nullptr)
        page = mGlyphRects[0].get();
    return page == nullptr ? nullptr : &(*page)[c % kCharPageSize];
}

ImageFont::ImageFont(KavoAppBase* app, const std::string& descriptorPath) {
    mFontData = new FontData();
    mFontData->AddRef();
    mFontData->Load(app, descriptorPath);
    Init();
}

ImageFont::ImageFont(MemoryImage* image, const std::string& widthsPath) {
    mFontData = new FontData();
    mFontData->AddRef();
    mFontData->LoadLegacy(image, widthsPath);
    Init();
}

void ImageFont::Init() {
    // The point size has to be set before the layers are chosen, because it decides which apply
    // and how far they are scaled.
    mPointSize = mFontData->mDefaultPointSize;
    GenerateActiveLayers();
    mLayersReady = true;
}

// The copy shares the font data through its reference count. Layers that are ready are copied with
// their scaled images, which spares scaling them again; otherwise the copy builds its own when
// first used.
ImageFont::ImageFont(const ImageFont& other)
    : Font(other),
      mFontData(other.mFontData),
      mPointSize(other.mPointSize),
      mTags(other.mTags),
      mLayersReady(other.mLayersReady),
      mScale(other.mScale),
      mWhiteScaledGlyphs(other.mWhiteScaledGlyphs) {
    mFontData->AddRef();
    if (mLayersReady)
        for (const ActiveFontLayer& layer : other.mPreparedLayers)
            mPreparedLayers.push_back(layer);
}

ImageFont::~ImageFont() {
    // The active layers point into the font data, so they go before the reference that keeps it
    // alive.
    mPreparedLayers.clear();
    mFontData->Release();
}

Font* ImageFont::Duplicate() { return new ImageFont(*this); }

// Both size bounds are inclusive, and a maximum of -1 means no upper bound. The font must carry
// every required tag and none of the excluded ones.
bool ImageFont::LayerApplies(const FontLayer& layer) const {
    if (mPointSize < layer.mMinPointSize || (layer.mMaxPointSize != -1 && mPointSize > layer.mMaxPointSize))
        return false;
    for (const std::wstring& tag : layer.mRequiredTags)
        if (!Contains(mTags, tag))
            return false;
    for (const std::wstring& tag : mTags)
        if (Contains(layer.mExcludedTags, tag))
            return false;
    return true;
}

void ImageFont::GenerateActiveLayers() {
    // Without loaded data there are no layers, and the metrics stay as they are.
    if (!mFontData->mInitialized)
        return;
    mPreparedLayers.clear();
    mAscent = 0;
    mAscentPadding = 0;
    mHeight = 0;
    mLineSpacingOffset = 0;
    bool first = true;
    for (FontLayer& layer : mFontData->mFontLayerList) {
        if (!LayerApplies(layer))
            continue;
        ActiveFontLayer& active = mPreparedLayers.emplace_back();
        active.mBaseFontLayer = &layer;
        // Factor and divisor are kept apart so that values are multiplied first and divided last.
        // A 12 point layer in an 18 point font turns 10 into 10 * 18 / 12 = 15. A layer with point
        // size 0 follows mScale alone.
        double divisor = 1;
        double factor = mScale;
        if (layer.mPointSize != 0) {
            divisor = layer.mPointSize;
            factor = mPointSize * mScale;
        }
        if (mScale != 1 || (layer.mPointSize != 0 && layer.mPointSize != mPointSize)) {
            PrepareScaledLayer(active, factor, divisor);
        } else {
            // At its natural size the layer uses the font data's own image, which must not be
            // deleted here, and only the rectangles are copied.
            active.mGlyphImage = layer.mImage.GetImage();
            for (int page = 0; page < kCharPageCount; ++page) {
                if (!layer.mCharPages[page])
                    continue;
                auto rects = std::make_unique<GlyphRectPage>();
                for (int i = 0; i < kCharPageSize; ++i)
                    (*rects)[i] = (*layer.mCharPages[page])[i].mImageRect;
                active.mGlyphRects[page] = std::move(rects);
            }
        }
        auto scaled = [&](int value) { return Trunc(value * factor / divisor); };
        // The font is as tall as its tallest layer, in ascent and height separately.
        mAscent = std::max(mAscent, scaled(layer.mAscent));
        mHeight = std::max(mHeight, scaled(layer.mHeight));
        // The first layer sets the padding outright, since the initial 0 would win the minimum
        // over any positive one. The line spacing offset needs the same, as 0 would hide negative
        // offsets from the maximum.
        mAscentPadding = first ? scaled(layer.mAscentPadding) : std::min(mAscentPadding, scaled(layer.mAscentPadding));
        mLineSpacingOffset =
            first ? scaled(layer.mLineSpacingOffset) : std::max(mLineSpacingOffset, scaled(layer.mLineSpacingOffset));
        first = false;
    }
}

// Glyphs are laid side by side in one row of a new image, each stretched to its scaled size.
void ImageFont::PrepareScaledLayer(ActiveFontLayer& active, double factor, double divisor) {
    // The first pass assigns rectangles and finds the size of the image, the second draws into it.
    // If the image would be too large, the rectangles remain but mGlyphImage stays null, which
    // DrawText skips.
    const FontLayer& layer = *active.mBaseFontLayer;
    int64_t x = 0;
    int64_t tallest = 0;
    for (int page = 0; page < kCharPageCount; ++page) {
        if (!layer.mCharPages[page])
            continue;
        auto rects = std::make_unique<GlyphRectPage>();
        for (int i = 0; i < kCharPageSize; ++i) {
            // Empty slots get a rectangle too, of zero size, so that a page is still indexed by
            // character.
            const Rect& glyph = (*layer.mCharPages[page])[i].mImageRect;
            const int height = ScaledSize(glyph.mHeight * factor / divisor);
            const int width = ScaledSize(factor * glyph.mWidth / divisor);
            (*rects)[i] = Rect(static_cast<int>(std::min<int64_t>(x, kMaxScaledSide)), 0, width, height);
            tallest = std::max<int64_t>(tallest, height);
            // The row width is summed in 64 bits and tested after the loop; the capped x in a
            // rectangle matters only for a row that is then rejected.
            x += width;
        }
        active.mGlyphRects[page] = std::move(rects);
    }

    // A size no image can have (a descriptor asking for absurd point sizes) leaves the layer
    // without glyphs rather than exhausting memory.
    if (x > kMaxScaledSide || x * tallest > ImageLib::kMaxImagePixels)
        return;
    auto* image = new MemoryImage(AppOf(layer));
    image->Create(static_cast<int>(x), static_cast<int>(tallest));
    if (MemoryImage* source = layer.mImage.GetImage()) {
        Graphics g(image);
        for (int page = 0; page < kCharPageCount; ++page) {
            if (!active.mGlyphRects[page])
                continue;
            for (int i = 0; i < kCharPageSize; ++i) {
                const Rect& glyph = (*layer.mCharPages[page])[i].mImageRect;
                const Rect& dest = (*active.mGlyphRects[page])[i];
                if (glyph.mWidth > 0 && glyph.mHeight > 0 && dest.mWidth > 0 && dest.mHeight > 0)
                    g.DrawImageStretchedPart(source, dest, glyph);
            }
        }
    }
    // Sets the colour to white and keeps the alpha: 0x80102030 becomes 0x80FFFFFF. The text colour
    // then tints pure white, not colours mixed in by the stretching.
    if (mWhiteScaledGlyphs) {
        uint32_t* bits = image->GetBits();
        for (size_t i = 0, count = image->GetPixelCount(); i < count; ++i)
            bits[i] |= 0x00FFFFFF;
        // The pixels were written directly, so the image has to be told.
        image->BitsChanged();
    }
    image->Palletize();
    active.mGlyphImage = image;
    // Marks the image for deletion with the active layer, and for a deep copy when the layer is
    // copied.
    active.mOwnsGlyphImage = true;
}

// Several setter calls in a row cost a single rebuild. Code that walks mPreparedLayers has to come
// through here first.
void ImageFont::Prepare() {
    if (mLayersReady)
        return;
    GenerateActiveLayers();
    mLayersReady = true;
}

namespace {

// Characters below 256 go through the descriptor's character map; bytes always do.
char16_t MapChar(const FontData& data, wchar_t c) {
    // The test for c >= 0 matters where wchar_t is signed, as a negative value would index before
    // the map. Larger characters bypass the map and keep their low 16 bits.
    return c >= 0 && c < 256 ? data.mCharMap[c] : static_cast<char16_t>(c);
}

// Plain char may be signed; without the cast, bytes from 0x80 up would give negative indices.
char16_t MapChar(const FontData& data, char c) { return data.mCharMap[static_cast<unsigned char>(c)]; }

} // namespace

// The width of `c` is that of the widest layer, including kerning and spacing after `prev`; with
// `prev` 0 neither is added. The gap is thus charged to the second character of a pair, while
// DrawText adds it after the first.
template <typename Char>
int ImageFont::WidthKern(Char c, Char prev) {
    Prepare();
    const char16_t mapped = MapChar(*mFontData, c);
    const char16_t mappedPrev = prev != 0 ? MapChar(*mFontData, prev) : 0;
    bool any = false;
    int widest = 0;
    for (const ActiveFontLayer& active : mPreparedLayers) {
        const FontLayer& layer = *active.mBaseFontLayer;
        const CharData& data = FindCharData(layer, mapped);
        const int kerning = prev != 0 ? KerningOf(FindCharData(layer, mappedPrev), mapped) : 0;
        int width = 0;
        int extra = 0;
        if (layer.mPointSize != 0) {
            const double factor = mPointSize * mScale;
            // Glyph and gap are truncated separately. In an 18 point font over a 12 point layer, a
            // width of 11 gives 16 and a gap of 1 gives 1, so 17, where 12 scaled at once would be
            // 18.
            width = Trunc(data.mWidth * factor / layer.mPointSize);
            if (prev != 0)
                extra = Trunc((kerning + double(layer.mSpacing)) * factor / layer.mPointSize);
        } else {
            width = Trunc(data.mWidth * mScale);
            if (prev != 0)
                extra = Trunc((kerning + double(layer.mSpacing)) * mScale);
        }
        // The first layer's result is taken as it is, so a negative width is not replaced by the
        // initial 0.
        widest = any ? std::max(widest, width + extra) : width + extra;
        any = true;
    }
    return widest;
}

int ImageFont::CharWidthKern(wchar_t c, wchar_t prev) { return WidthKern(c, prev); }

int ImageFont::CharWidth(wchar_t c) { return CharWidthKern(c, 0); }

int ImageFont::StringWidth(const std::wstring& text) {
    return KernedTextWidth(text, [this](wchar_t c, wchar_t prev) { return CharWidthKern(c, prev); });
}

int ImageFont::CharWidthKernNarrow(char c, char prev) { return WidthKern(c, prev); }

int ImageFont::CharWidthNarrow(char c) { return CharWidthKernNarrow(c, 0); }

int ImageFont::StringWidthNarrow(const std::string& text) {
    return KernedTextWidth(text, [this](char c, char prev) { return CharWidthKernNarrow(c, prev); });
}

void ImageFont::DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip) {
    DrawStringEx(g, x, y, text, color, clip, nullptr, nullptr);
}

void ImageFont::DrawStringNarrow(Graphics* g, int x, int y, const std::string& text, const Color& color,
                                 const Rect& clip) {
    DrawStringExNarrow(g, x, y, text, color, clip, nullptr, nullptr);
}

// The clip rectangle is not used. `areas` and `width` may be null when the caller does not want
// them.
void ImageFont::DrawStringEx(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect&,
                             std::vector<Rect>* areas, int* width) {
    DrawText(g, x, y, text, color, areas, width);
}

void ImageFont::DrawStringExNarrow(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect&,
                                   std::vector<Rect>* areas, int* width) {
    DrawText(g, x, y, text, color, areas, width);
}

// Works in two passes, because a layer with a high order must cover neighbouring characters too,
// not just its own. The baseline is at y.
template <typename Text>
void ImageFont::DrawText(Graphics* g, int x, int y, const Text& text, const Color& color, std::vector<Rect>* areas,
                         int* width) {
    // Held until the last glyph is drawn, since the buckets point into the shared records all that
    // time.
    std::lock_guard hold(gFontRenderLock);
    // The buckets still point at the records of the previous draw, which are about to be
    // overwritten.
    std::fill(std::begin(gRenderBuckets), std::end(gRenderBuckets), RenderBucket{nullptr, nullptr});
    if (areas != nullptr)
        areas->clear();
    if (!mFontData->mInitialized) {
        if (width != nullptr)
            *width = 0;
        return;
    }
    Prepare();
    const bool colorize = g->GetColorizeImages();
    // Makes the context's colour tint the glyph images; the caller's setting is put back at the
    // end.
    g->SetColorizeImages(true);

    // Queue every layer's glyph of every character by draw order.
    int64_t pen = x;
    size_t used = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = MapChar(*mFontData, text[i]);
        const char16_t next = i + 1 < text.size() ? MapChar(*mFontData, text[i + 1]) : 0;
        // Starting from the pen means that a negative advance or strong kerning cannot move the
        // next character back.
        int64_t right = pen;
        for (const ActiveFontLayer& active : mPreparedLayers) {
            const FontLayer& layer = *active.mBaseFontLayer;
            const CharData& data = FindCharData(layer, c);
            const int kerning = next != 0 ? KerningOf(data, next) : 0;
            double scale = mScale;
            if (layer.mPointSize != 0)
                scale *= static_cast<double>(mPointSize) / layer.mPointSize;
            int glyphX, glyphY, advance, extra = 0;
            if (scale != 1) {
                glyphX = ClampToInt(Trunc(scale * (double(layer.mOffsetX) + data.mOffsetX)) + pen);
                // The ascent lifts the glyph from the baseline and the offsets lower it. With y
                // 100, ascent 20, offsets 2 and 3 and a scale of 0.5, the distance 15 becomes 7
                // and the glyph starts at 93.
                glyphY =
                    ClampToInt(int64_t(y) - Trunc(scale * (double(layer.mAscent) - layer.mOffsetY - data.mOffsetY)));
                advance = Trunc(scale * data.mWidth);
                if (next != 0)
                    extra = Trunc((kerning + double(layer.mSpacing)) * scale);
            } else {
                // At scale 1 the positions are computed in 64-bit integers, without rounding.
                glyphX = ClampToInt(pen + layer.mOffsetX + data.mOffsetX);
                glyphY = ClampToInt(int64_t(y) + layer.mOffsetY + data.mOffsetY - layer.mAscent);
                advance = Limit(data.mWidth);
                if (next != 0)
                    extra = Limit(int64_t(kerning) + layer.mSpacing);
            }
            const Color& mult = layer.mColorMult;
            const Color& add = layer.mColorAdd;
            const Color glyphColor(
                Channel(color.mRed, mult.mRed, add.mRed), Channel(color.mGreen, mult.mGreen, add.mGreen),
                Channel(color.mBlue, mult.mBlue, add.mBlue), Channel(color.mAlpha, mult.mAlpha, add.mAlpha));
            const Rect* src = active.FindRect(c);
            // `used` grows by one per record, as QueuedRecord needs. The assignment also clears
            // mNext, left over from an earlier draw.
            FontRenderRecord& record = QueuedRecord(used++);
            record = FontRenderRecord{active.mGlyphImage, glyphX,     glyphY, src != nullptr ? *src : Rect(),
                                      layer.mDrawMode,    glyphColor, nullptr};
            // Orders from -128 to 127 have a bucket each: order 0 goes to 128. Orders beyond that
            // share the end buckets, so 200 lands in 255.
            RenderBucket& bucket =
                gRenderBuckets[std::clamp<int64_t>(int64_t(layer.mBaseOrder) + data.mOrder + 128, 0, 255)];
            if (bucket.mTail != nullptr)
                bucket.mTail->mNext = &record;
            else
                bucket.mHead = &record;
            bucket.mTail = &record;
            // The list gets one rectangle per character and layer, in queue order, including empty
            // ones for missing glyphs.
            if (areas != nullptr)
                areas->push_back(Rect(glyphX, glyphY, record.mSrcRect.mWidth, record.mSrcRect.mHeight));
            // The layer's own pen starts at the character's pen each time.
            right = std::max(right, pen + advance + extra);
        }
        // The next character starts after the layer that reaches furthest.
        pen = right;
    }
    if (width != nullptr)
        *width = ClampToInt(pen - x);

    // Lower orders first; equal orders in queue order.
    const Color savedColor = g->GetColor();
    for (const RenderBucket& bucket : gRenderBuckets) {
        for (const FontRenderRecord* record = bucket.mHead; record != nullptr; record = record->mNext) {
            // The mode is put back after each record, so one with mode -1 gets the caller's mode
            // and not that of the glyph before it.
            const int savedMode = g->GetDrawMode();
            if (record->mDrawMode != -1)
                g->SetDrawMode(record->mDrawMode);
            g->SetColor(record->mColor);
            if (record->mImage != nullptr)
                g->DrawImagePart(record->mImage, record->mX, record->mY, record->mSrcRect);
            g->SetDrawMode(savedMode);
        }
    }
    g->SetColor(savedColor);
    g->SetColorizeImages(colorize);
}

// The active layers and the stored ascent, height and spacing keep their old values until Prepare
// runs.
void ImageFont::SetPointSize(int pointSize) {
    mPointSize = pointSize;
    mLayersReady = false;
}

int ImageFont::GetPointSize() { return mPointSize; }

void ImageFont::SetScale(double scale) {
    mScale = scale;
    mLayersReady = false;
}

int ImageFont::GetDefaultPointSize() { return mFontData->mDefaultPointSize; }

// Returns false, and keeps the built layers, when the tag is already there in any letter case.
bool ImageFont::AddTag(const std::string& tag) {
    if (HasTag(tag))
        return false;
    mTags.push_back(FoldTag(tag));
    mLayersReady = false;
    return true;
}

// AddTag admits no duplicates, so erasing one entry is enough. An unknown tag changes nothing and
// returns false.
bool ImageFont::RemoveTag(const std::string& tag) {
    auto it = std::find(mTags.begin(), mTags.end(), FoldTag(tag));
    if (it == mTags.end())
        return false;
    mTags.erase(it);
    mLayersReady = false;
    return true;
}

bool ImageFont::HasTag(const std::string& tag) { return Contains(mTags, FoldTag(tag)); }

// The name is looked up as given, without the folding that tags get. An empty result can mean a
// missing define.
std::wstring ImageFont::GetDefine(const std::string& name) {
    DataElement* defined = mFontData->FindDefine(StringToWString(name));
    return defined == nullptr ? std::wstring() : DescParserW::ElementToString(defined);
}

} // namespace Kavo
