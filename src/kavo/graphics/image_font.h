#pragma once

#include <array>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "kavo/graphics/font.h"
#include "kavo/graphics/font_data.h"

namespace Kavo {

class KavoAppBase;
class MemoryImage;

using GlyphRectPage = std::array<Rect, kCharPageSize>;

// A layer of the font data prepared for the font's point size, scale and tags: the image glyphs are
// drawn from (the layer's own, or a scaled copy it owns) and each character's rectangle in it.
class ActiveFontLayer {
public:
    ActiveFontLayer() = default;
    // An owned glyph image is copied, so that each copy owns its own.
    ActiveFontLayer(const ActiveFontLayer& other);
    ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
    virtual ~ActiveFontLayer();

    // The rectangle of a mapped character: its own page, else page 0; null when neither exists.
    const Rect* FindRect(char16_t c) const;

    FontLayer* mBaseFontLayer = nullptr;
    MemoryImage* mGlyphImage = nullptr;
    bool mOwnsGlyphImage = false;
    std::array<std::unique_ptr<GlyphRectPage>, kCharPageCount> mGlyphRects;
};

// The bitmap font of the game's text: glyphs cut from images, layer over layer, as a descriptor
// describes them. Copies share the font data. Layers are prepared lazily for the point size, scale
// and tags; drawing queues the glyphs of all layers by draw order and draws lower orders first.
class ImageFont : public Font {
public:
    // Loads the descriptor; a font whose descriptor fails measures 0 and draws nothing (owners
    // test mFontData->mInitialized).
    ImageFont(KavoAppBase* app, const std::string& descriptorPath);
    // A strip font: one layer cut from the image by a text file of widths. The image is not owned.
    ImageFont(MemoryImage* image, const std::string& widthsPath);
    ImageFont(const ImageFont& other);
    ~ImageFont() override;

    int StringWidth(const std::wstring& text) override;
    int CharWidth(wchar_t c) override;
    int CharWidthKern(wchar_t c, wchar_t prev) override;
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip) override;
    Font* Duplicate() override;

    virtual void GenerateActiveLayers();
    // `areas` (when given) receives the rectangle of every queued glyph, `width` the advance drawn.
    // The clip rectangle is not used: the drawing context clips each glyph.
    virtual void DrawStringEx(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip,
                              std::vector<Rect>* areas, int* width);
    virtual void DrawStringExNarrow(Graphics* g, int x, int y, const std::string& text, const Color& color,
                                    const Rect& clip, std::vector<Rect>* areas, int* width);
    virtual int CharWidthNarrow(char c);
    virtual int CharWidthKernNarrow(char c, char prev);
    virtual int StringWidthNarrow(const std::string& text);
    virtual void DrawStringNarrow(Graphics* g, int x, int y, const std::string& text, const Color& color,
                                  const Rect& clip);
    virtual void SetPointSize(int pointSize);
    virtual int GetPointSize();
    virtual void SetScale(double scale);
    virtual int GetDefaultPointSize();
    // Tags are compared upper-cased; adding a set tag or removing an unset one gives false.
    virtual bool AddTag(const std::string& tag);
    virtual bool RemoveTag(const std::string& tag);
    virtual bool HasTag(const std::string& tag);
    // The descriptor's value of the name as text; empty when undefined.
    virtual std::wstring GetDefine(const std::string& name);
    // Rebuilds the prepared layers and metrics when point size, scale or tags changed.
    virtual void Prepare();

    FontData* mFontData = nullptr;
    int mPointSize = 0;
    std::vector<std::wstring> mTags; // upper-cased
    bool mLayersReady = false;
    std::list<ActiveFontLayer> mPreparedLayers;
    double mScale = 1.0;
    bool mWhiteScaledGlyphs = false;

private:
    void Init();
    bool LayerApplies(const FontLayer& layer) const;
    void PrepareScaledLayer(ActiveFontLayer& active, double factor, double divisor);
    template <typename Char>
    int WidthKern(Char c, Char prev);
    template <typename Text>
    void DrawText(Graphics* g, int x, int y, const Text& text, const Color& color, std::vector<Rect>* areas,
                  int* width);
};

} // namespace Kavo
