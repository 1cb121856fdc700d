#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kavo/graphics/draw_types.h"
#include "kavo/graphics/font.h"

namespace platform::fonts {
class FontFace;
}

namespace Kavo {

class KavoAppBase;

// A system font: measures and draws narrow (Windows-1251) text. Wide text measures 0 and draws
// nothing. Drawing renders anti-aliased glyphs in the colour's red, green and blue into a surface
// image that has a surface; other destinations are left alone.
class SysFont : public Font {
public:
    // For the global application, at 96 pixels per inch.
    SysFont(const std::string& faceName, int pointSize, bool bold = false, bool italic = false, bool underline = false);
    // At the screen's pixels per inch (96 here: the stand-in has no screen resolution to ask).
    SysFont(KavoAppBase* app, const std::string& faceName, int pointSize, int charSet, bool bold = false,
            bool italic = false, bool underline = false);
    SysFont(const SysFont& other);
    ~SysFont() override;

    Font* Duplicate() override;

    using Font::DrawString;
    using Font::StringWidth;
    // The widest line's width; lines end at CR, LF or CR LF.
    virtual int StringWidth(const std::string& text);
    // `y` is the base line; the translation of `g` is added and the text clipped to `clip`.
    virtual void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip);

    // Em height in pixels for a point size: MulDiv(pointSize, pixelsPerInch, 72).
    static int PixelHeight(int pointSize, int pixelsPerInch);

    std::unique_ptr<platform::fonts::FontFace> mHFont; // stands in for the GDI font handle; null when no face loads
    KavoAppBase* mApp = nullptr;

private:
    void Init(KavoAppBase* app, const std::string& faceName, int pointSize, int charSet, bool bold, bool italic,
              bool underline, bool useScreenResolution);
    int LineWidth(const char* begin, const char* end);

    // What the font was made from, so that a copy can make an equal one.
    std::string mFaceName;
    int mPixelHeight = 0;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;
    // Scratch of DrawString, kept so that drawing does not allocate once warmed up.
    std::vector<uint8_t> mCoverage;
    std::vector<Span> mSpans;
};

} // namespace Kavo
