/*
 * Opens a font face at a pixel height worked out from points, measures 8-bit text by adding up
 * glyph advances, and draws a string by merging its glyphs into one coverage map that the target
 * image then fills with colour. The two public constructors go through Init, while the copy
 * constructor opens a face of its own from the copied settings. When no face could be opened,
 * measuring gives 0 and drawing does nothing. DrawString keeps its coverage and spans in members
 * that the next call overwrites, so one font object must not draw from two threads at once.
 */
#include "kavo/graphics/sys_font.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/dd_image.h"
#include "platform/fonts/font_face.h"

namespace Kavo {
namespace {

// A fixed density, so a point size gives the same pixel height on every display: 12 points become
// 16 pixels.
constexpr int kDefaultPixelsPerInch = 96;

} // namespace

SysFont::SysFont(const std::string& faceName, int pointSize, bool bold, bool italic, bool underline) {
    Init(gKavoApp, faceName, pointSize, 0, bold, italic, underline, false);
}

// Init ignores both charSet and the flag passed last, so this differs from the other constructor
// only in taking the application from the caller.
SysFont::SysFont(KavoAppBase* app, const std::string& faceName, int pointSize, int charSet, bool bold, bool italic,
                 bool underline) {
    Init(app, faceName, pointSize, charSet, bold, italic, underline, true);
}

// mPixelHeight is copied already converted, so the point conversion is not repeated. The Font part
// is built fresh rather than copied, which is why the height and ascent are assigned by hand
// below.
SysFont::SysFont(const SysFont& other)
    : Font(),
      mApp(other.mApp),
      mFaceName(other.mFaceName),
      mPixelHeight(other.mPixelHeight),
      mBold(other.mBold),
      mItalic(other.mItalic),
      mUnderline(other.mUnderline) {
    mHFont = platform::fonts::FontFace::open({mFaceName, mPixelHeight, mBold, mItalic, mUnderline});
    mHeight = other.mHeight;
    mAscent = other.mAscent;
}

SysFont::~SysFont() = default;

// The caller owns the returned font.
Font* SysFont::Duplicate() { return new SysFont(*this); }

int SysFont::PixelHeight(int pointSize, int pixelsPerInch) {
    // MulDiv: the product in 64 bits, rounded half away from zero.
    int64_t product = static_cast<int64_t>(pointSize) * pixelsPerInch;
    // Adding half of 72 before dividing rounds to nearest: 10 points at 96 per inch give (960 +
    // 36) / 72 = 13. The sign is taken off first and put back afterwards, so -10 gives -13.
    int64_t rounded = (std::llabs(product) + 36) / 72;
    return static_cast<int>(product < 0 ? -rounded : rounded);
}

// The character set is not needed: narrow text is always Windows-1251 here.
void SysFont::Init(KavoAppBase* app, const std::string& faceName, int pointSize, int, bool bold, bool italic,
                   bool underline, bool) {
    mApp = app;
    mFaceName = faceName;
    // A negative point size ends up at the same height as its positive counterpart.
    mPixelHeight = std::abs(PixelHeight(pointSize, kDefaultPixelsPerInch));
    mBold = bold;
    mItalic = italic;
    mUnderline = underline;
    mHFont = platform::fonts::FontFace::open({mFaceName, mPixelHeight, bold, italic, underline});
    // If the face did not open, height and ascent keep the values they had before.
    if (mHFont) {
        mHeight = mHFont->height();
        mAscent = mHFont->ascent();
    }
}

// Needs an open face; StringWidth checks that before calling. The cast to unsigned char matters
// where char is signed, since bytes from 0x80 up would otherwise become negative glyph codes.
int SysFont::LineWidth(const char* begin, const char* end) {
    int width = 0;
    for (const char* p = begin; p != end; ++p)
        width += mHFont->glyph(static_cast<unsigned char>(*p)).advance;
    return width;
}

// Returns the width of the widest line, not the sum of the lines. Empty text, or an empty line
// after a final break, counts as width 0.
int SysFont::StringWidth(const std::string& text) {
    if (!mHFont)
        return 0;
    int widest = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (true) {
        const char* lineEnd = std::find_if(p, end, [](char c) { return c == '\r' || c == '\n'; });
        widest = std::max(widest, LineWidth(p, lineEnd));
        if (lineEnd == end)
            break;
        // A carriage return followed by a line feed is passed as one break. The test against end
        // comes first, so nothing beyond the text is read.
        p = lineEnd + (lineEnd[0] == '\r' && lineEnd + 1 != end && lineEnd[1] == '\n' ? 2 : 1);
    }
    return widest;
}

// Walks the string twice: once to find the box of ink, once to gather coverage inside the clipped
// box. Unlike StringWidth it does not split lines; every byte, breaks included, is taken as a
// glyph on one base line.
void SysFont::DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip) {
    // Only surface images take system-font text, as GDI drew it on their surfaces.
    auto* image = dynamic_cast<DDImage*>(g->mDestImage);
    if (image == nullptr || !mHFont || text.empty() || image->GetSurface() == nullptr)
        return;

    // The text cell's top is at y + 1 - ascent, so the last row of ink above the base line is y.
    const int penStart = static_cast<int>(static_cast<float>(x) + g->mTransX);
    // The cast truncates the cell's top, not the base line, and the ascent is added afterwards.
    // With y 5, ascent 12 and a shift of 0.5, -5.5 becomes -5 and the base line is 7; truncating
    // 6.5 directly would give 6.
    const int baseLine = static_cast<int>(static_cast<float>(y + 1 - mAscent) + g->mTransY) + mAscent;

    // The ink box of the whole string, cut to the clip and the image.
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    int pen = penStart;
    for (char c : text) {
        const platform::fonts::Glyph& glyph = mHFont->glyph(static_cast<unsigned char>(c));
        if (glyph.width > 0 && glyph.height > 0) {
            left = std::min(left, pen + glyph.left);
            right = std::max(right, pen + glyph.left + glyph.width);
            top = std::min(top, baseLine - glyph.top);
            bottom = std::max(bottom, baseLine - glyph.top + glyph.height);
        }
        pen += glyph.advance;
    }
    const int penEnd = pen;
    const int underlineTop = baseLine + mHFont->underline_offset() - 1;
    const int underlineBottom = underlineTop + mHFont->underline_thickness();
    // The underline covers the full advance from first to last pen position, so a string of spaces
    // still gets a line although its glyphs have no ink.
    if (mHFont->underline() && penEnd > penStart) {
        left = std::min(left, penStart);
        right = std::max(right, penEnd);
        top = std::min(top, underlineTop);
        bottom = std::max(bottom, underlineBottom);
    }
    if (left >= right)
        return;
    const Rect box = Rect(left, top, right - left, bottom - top)
                         .Intersection(clip)
                         .Intersection(Rect(0, 0, image->GetWidth(), image->GetHeight()));
    if (box.mWidth <= 0 || box.mHeight <= 0)
        return;

    // Coverage of every glyph over the box; overlapping glyphs keep the stronger ink.
    mCoverage.assign(static_cast<size_t>(box.mWidth) * box.mHeight, 0);
    const int boxRight = box.mX + box.mWidth;
    const int boxBottom = box.mY + box.mHeight;
    // The second walk must repeat the first one's pen positions exactly, or glyphs would land
    // outside the measured box.
    pen = penStart;
    for (char c : text) {
        const platform::fonts::Glyph& glyph = mHFont->glyph(static_cast<unsigned char>(c));
        const int gx = pen + glyph.left;
        const int gy = baseLine - glyph.top;
        // Advanced before the clip test, so a glyph skipped by the continue still moves the pen
        // for the next one.
        pen += glyph.advance;
        // For a glyph at x 8, 6 wide, and a box starting at 10, from is 10 and to is 14: two
        // coverage columns are skipped and writing starts at the box's first column.
        const int from = std::max(gx, box.mX);
        const int to = std::min(gx + glyph.width, boxRight);
        if (from >= to)
            continue;
        for (int row = std::max(gy, box.mY); row < std::min(gy + glyph.height, boxBottom); ++row) {
            const uint8_t* in = glyph.coverage + static_cast<size_t>(row - gy) * glyph.width + (from - gx);
            uint8_t* out = mCoverage.data() + static_cast<size_t>(row - box.mY) * box.mWidth + (from - box.mX);
            for (int i = 0; i < to - from; ++i)
                out[i] = std::max(out[i], in[i]);
        }
    }
    // Written after the glyphs at full strength, so it replaces fainter ink it crosses. The from <
    // to test in the loop keeps a fully clipped underline from passing a negative count.
    if (mHFont->underline()) {
        const int from = std::max(penStart, box.mX);
        const int to = std::min(penEnd, boxRight);
        for (int row = std::max(underlineTop, box.mY); row < std::min(underlineBottom, boxBottom) && from < to; ++row)
            std::fill_n(mCoverage.data() + static_cast<size_t>(row - box.mY) * box.mWidth + (from - box.mX), to - from,
                        uint8_t{255});
    }

    // One span per row, each as wide as the box; the coverage map alone decides which pixels
    // receive ink.
    mSpans.resize(static_cast<size_t>(box.mHeight));
    for (int row = 0; row < box.mHeight; ++row)
        mSpans[static_cast<size_t>(row)] = Span{box.mY + row, box.mX, box.mWidth};
    // GDI ignores the colour's alpha. The image writes the pixels to its surface and drops its memory copies.
    image->FillScanLinesWithCoverage(mSpans.data(), box.mHeight, Color::ColorOpaque(color), DRAWMODE_NORMAL,
                                     mCoverage.data(), box.mX, box.mY, box.mWidth, box.mHeight);
}

} // namespace Kavo
