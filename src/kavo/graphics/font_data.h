#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kavo/graphics/color.h"
#include "kavo/graphics/desc_parser.h"
#include "kavo/graphics/rect.h"
#include "kavo/graphics/shared_image.h"

namespace Kavo {

class FontData;
class KavoAppBase;
class MemoryImage;

// One character of a layer: where its glyph lies in the layer image and how it advances.
class CharData {
public:
    Rect mImageRect;  // glyph in the layer image; all 0 when there is none
    int mOffsetX = 0; // glyph position relative to the pen and the layer offset
    int mOffsetY = 0;
    // Extra advance when the keyed character follows. A font has thousands of pairs: their nodes
    // take element slots rather than heap blocks.
    std::map<char16_t, int8_t, std::less<char16_t>, ElementAllocator<std::pair<const char16_t, int8_t>>> mKerning;
    int mWidth = 0;                      // advance
    int mOrder = 0;                      // draw order, added to the layer's base order
};

// Characters are kept in pages of 256, made only for the blocks a descriptor writes.
constexpr int kCharPageSize = 256;
constexpr int kCharPageCount = 256;
using CharPage = std::array<CharData, kCharPageSize>;

// A named layer of a bitmap font: a glyph image with per-character data, colours, metrics, a
// point-size range and tag conditions.
class FontLayer {
public:
    explicit FontLayer(FontData* fontData) : mFontData(fontData) {}
    // Shares the image and deep-copies the character pages.
    FontLayer(const FontLayer& other);
    FontLayer& operator=(const FontLayer&) = delete;
    virtual ~FontLayer() = default;

    // The page of `c`, made (all zero) when missing.
    CharPage& GetOrMakePage(char16_t c) {
        std::unique_ptr<CharPage>& page = mCharPages[c / kCharPageSize];
        return page ? *page : MakePage(page);
    }
    CharPage* GetPage(int page) const { return mCharPages[page].get(); }
    // The character's data, or null when its block has no page.
    CharData* FindChar(char16_t c) const;

    FontData* mFontData;
    std::vector<std::wstring> mRequiredTags; // upper-cased; all must be set on the font
    std::vector<std::wstring> mExcludedTags; // upper-cased; none may be set on the font
    std::array<std::unique_ptr<CharPage>, kCharPageCount> mCharPages;
    Color mColorMult{255, 255, 255, 255};
    Color mColorAdd{0, 0, 0, 0};
    SharedImageRef mImage;
    int mDrawMode = -1; // -1 keeps the drawing context's mode
    int mOffsetX = 0;
    int mOffsetY = 0;
    int mSpacing = 0;
    int mMinPointSize = -1;
    int mMaxPointSize = -1; // -1: no upper limit
    int mPointSize = 0;     // design size; 0: not scaled by point size
    int mAscent = 0;
    int mAscentPadding = 0;
    int mHeight = 0;
    int mLineSpacingOffset = 0;
    int mBaseOrder = 0;

private:
    static CharPage& MakePage(std::unique_ptr<CharPage>& page);
};

// The parsed form of a bitmap-font descriptor, shared by reference count between an image font and
// its copies. Executes the font commands of the descriptor language; a failing command shows the
// application's error box and stops the load.
class FontData : public DescParserW {
public:
    FontData();
    ~FontData() override;

    void AddRef() { ++mRefCount; }
    // Deletes the object when this was the last reference.
    void Release();

    // Loads once: true when the descriptor loaded; false when it failed (its error shown) or the data
    // was loaded already.
    bool Load(KavoAppBase* app, const std::string& path);
    // A one-layer font from a strip image and a text file of widths; the image is not owned.
    bool LoadLegacy(MemoryImage* image, const std::string& widthsPath);

    bool Error(const std::wstring& text) override;
    bool HandleCommand(ListDataElement& params) override;
    // The layer a single parameter names; shows "Undefined Layer" when there is none.
    bool GetLayer(const DataElement* element, FontLayer*& layer);

    bool mInitialized = false; // a load succeeded
    int mRefCount = 0;
    KavoAppBase* mApp = nullptr; // null: no error boxes
    int mDefaultPointSize = 0;
    std::array<uint8_t, 256> mCharMap{};
    std::map<std::string, SharedImageRef> mImageMap;  // by resolved path
    std::list<FontLayer> mFontLayerList;              // creation order: measuring and drawing order
    std::map<std::wstring, FontLayer*> mFontLayerMap; // by upper-cased name
    std::string mSourceFile;
    std::string mFontErrorHeader;

private:
    enum class CommandId;
    struct Outcome;
    bool Execute(CommandId id, ListDataElement& params, Outcome& outcome);
    bool Define(ListDataElement& params, Outcome& outcome);
    bool CreateHorzSpanRectList(const ListDataElement& params, Outcome& outcome);
    bool SetImage(FontLayer* layer, const DataElement* value);
    bool SetImageMap(FontLayer* layer, const ListDataElement& params, Outcome& outcome);
    bool Texts(const DataElement* element, std::vector<const std::wstring*>& texts, std::vector<std::wstring>& copies);
    template <size_t Count>
    bool NumbersOf(const DataElement* element, int (&out)[Count]);
    void SetKerningPairs(FontLayer* layer, const ListDataElement& params, Outcome& outcome);
    void StoreDefine(const std::wstring& upperName, std::unique_ptr<DataElement> value);
};

} // namespace Kavo
