#include "kavo/graphics/sys_font.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/pixel_blend.h"
#include "platform/fonts/font_face.h"

namespace Kavo {
namespace {

constexpr int kDefaultPixelsPerInch = 96;

// Blends one coverage row in (red, green, blue) onto `dest`; full coverage writes the opaque colour.
void BlendCoverage(uint32_t* dest, const uint8_t* coverage, int count, uint32_t red, uint32_t green, uint32_t blue)
{
    const uint32_t opaque = PixelBlend::Pack(255, red, green, blue);
    for (int i = 0; i < count; ++i) {
        const uint32_t k = coverage[i];
        if (k == 255)
            dest[i] = opaque;
        else if (k != 0)
            dest[i] = PixelBlend::Over<false>(dest[i], red, green, blue, k);
    }
}

} // namespace

SysFont::SysFont(const std::string& faceName, int pointSize, bool bold, bool italic, bool underline)
{
    Init(gKavoApp, faceName, pointSize, 0, bold, italic, underline, false);
}

SysFont::SysFont(KavoAppBase* app, const std::string& faceName, int pointSize, int charSet, bool bold, bool italic,
                 bool underline)
{
    Init(app, faceName, pointSize, charSet, bold, italic, underline, true);
}

SysFont::SysFont(const SysFont& other)
    : Font(),
      mApp(other.mApp),
      mFaceName(other.mFaceName),
      mPixelHeight(other.mPixelHeight),
      mBold(other.mBold),
      mItalic(other.mItalic),
      mUnderline(other.mUnderline)
{
    mHFont = platform::fonts::FontFace::open({mFaceName, mPixelHeight, mBold, mItalic, mUnderline});
    mHeight = other.mHeight;
    mAscent = other.mAscent;
}

SysFont::~SysFont() = default;

Font* SysFont::Duplicate()
{
    return new SysFont(*this);
}

int SysFont::PixelHeight(int pointSize, int pixelsPerInch)
{
    // MulDiv: the product in 64 bits, rounded half away from zero.
    int64_t product = static_cast<int64_t>(pointSize) * pixelsPerInch;
    int64_t rounded = (std::llabs(product) + 36) / 72;
    return static_cast<int>(product < 0 ? -rounded : rounded);
}

// The character set is not needed: narrow text is always Windows-1251 here.
void SysFont::Init(KavoAppBase* app, const std::string& faceName, int pointSize, int, bool bold, bool italic,
                   bool underline, bool)
{
    mApp = app;
    mFaceName = faceName;
    mPixelHeight = std::abs(PixelHeight(pointSize, kDefaultPixelsPerInch));
    mBold = bold;
    mItalic = italic;
    mUnderline = underline;
    mHFont = platform::fonts::FontFace::open({mFaceName, mPixelHeight, bold, italic, underline});
    if (mHFont) {
        mHeight = mHFont->height();
        mAscent = mHFont->ascent();
    }
}

int SysFont::LineWidth(const char* begin, const char* end)
{
    int width = 0;
    for (const char* p = begin; p != end; ++p)
        width += mHFont->glyph(static_cast<unsigned char>(*p)).advance;
    return width;
}

int SysFont::StringWidth(const std::string& text)
{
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
        p = lineEnd + (lineEnd[0] == '\r' && lineEnd + 1 != end && lineEnd[1] == '\n' ? 2 : 1);
    }
    return widest;
}

void SysFont::DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip)
{
    auto* image = dynamic_cast<MemoryImage*>(g->mDestImage);
    if (image == nullptr || !mHFont)
        return;
    const Rect area = clip.Intersection(Rect(0, 0, image->GetWidth(), image->GetHeight()));
    if (area.mWidth <= 0 || area.mHeight <= 0)
        return;
    uint32_t* bits = image->GetBits();
    if (bits == nullptr)
        return;
    const int stride = image->GetWidth();
    const uint32_t red = static_cast<uint32_t>(color.mRed) & 0xFF;
    const uint32_t green = static_cast<uint32_t>(color.mGreen) & 0xFF;
    const uint32_t blue = static_cast<uint32_t>(color.mBlue) & 0xFF;
    const int areaRight = area.mX + area.mWidth;
    const int areaBottom = area.mY + area.mHeight;

    // The text cell's top is at y + 1 - ascent, so the last row of ink above the base line is y.
    const int penStart = static_cast<int>(static_cast<float>(x) + g->mTransX);
    const int top = static_cast<int>(static_cast<float>(y + 1 - mAscent) + g->mTransY);
    const int baseLine = top + mAscent;
    int pen = penStart;
    for (char c : text) {
        const platform::fonts::Glyph& glyph = mHFont->glyph(static_cast<unsigned char>(c));
        if (glyph.coverage == nullptr) {
            pen += glyph.advance;
            continue;
        }
        const int gx = pen + glyph.left;
        const int gy = baseLine - glyph.top;
        const int left = std::max(gx, area.mX);
        const int right = std::min(gx + glyph.width, areaRight);
        const int first = std::max(gy, area.mY);
        const int last = std::min(gy + glyph.height, areaBottom);
        for (int row = first; row < last && left < right; ++row)
            BlendCoverage(bits + static_cast<size_t>(row) * stride + left,
                          glyph.coverage + static_cast<size_t>(row - gy) * glyph.width + (left - gx), right - left,
                          red, green, blue);
        pen += glyph.advance;
    }
    if (mHFont->underline()) {
        const int lineTop = std::max(baseLine + mHFont->underline_offset() - 1, area.mY);
        const int lineBottom = std::min(baseLine + mHFont->underline_offset() - 1 + mHFont->underline_thickness(),
                                        areaBottom);
        const int left = std::max(penStart, area.mX);
        const int right = std::min(pen, areaRight);
        const uint32_t opaque = PixelBlend::Pack(255, red, green, blue);
        for (int row = lineTop; row < lineBottom && left < right; ++row)
            std::fill(bits + static_cast<size_t>(row) * stride + left, bits + static_cast<size_t>(row) * stride + right,
                      opaque);
    }
    // The pixels changed under the image's derived forms.
    image->BitsChanged();
}

} // namespace Kavo
