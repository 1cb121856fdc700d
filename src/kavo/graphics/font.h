#pragma once

#include <string>

#include "kavo/graphics/color.h"
#include "kavo/graphics/rect.h"

namespace Kavo {

class Graphics;

// The abstract font: four line metrics and the operations that measure and draw wide text. Bitmap
// fonts and system fonts derive from it; the drawing context and widgets hold it by pointer.
class Font {
public:
    int mAscent = 0;            // pixels from the top of a line to the base line
    int mAscentPadding = 0;     // padding above the ascent
    int mHeight = 0;            // line height
    int mLineSpacingOffset = 0; // extra pixels between lines

    Font() = default;
    Font(const Font& other) = default;
    Font& operator=(const Font&) = delete;
    virtual ~Font() = default;

    virtual int GetAscent() { return mAscent; }
    virtual int GetAscentPadding() { return mAscentPadding; }
    virtual int GetDescent() { return mHeight - mAscent; }
    virtual int GetHeight() { return mHeight; }
    virtual int GetLineSpacingOffset() { return mLineSpacingOffset; }
    virtual int GetLineSpacing() { return mHeight + mLineSpacingOffset; }
    virtual int StringWidth(const std::wstring& text);
    virtual int CharWidth(wchar_t c);
    // The advance of `c` when it follows `prev`; the base ignores `prev`.
    virtual int CharWidthKern(wchar_t c, wchar_t prev);
    // `y` is the base line. The base draws nothing.
    virtual void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip);
    virtual Font* Duplicate() = 0;
};

} // namespace Kavo
